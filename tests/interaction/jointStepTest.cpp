// One step of an edge's joint, as a pointer move during a mouse edit makes it
// and as each key that steps makes it: servo joints stop at their limits,
// the view joints wrap round 0/359. Both inputs step through one function,
// so one table of cases serves both. Nothing here reaches the script server
// (the link is down).

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "interaction/keyCommands.h"
#include "interactionFixture.h"

namespace {

struct StepCase {
    int edge;
    int start;  // stored angle before the step
    bool up;
    int expected;  // stored angle after it
    bool steps;    // false where the joint stops or wraps
};

const StepCase stepCases[] = {
    {3, 88, true, 89, true},       // joint 3: high limit 180, stored 90
    {3, 89, true, 90, true},       //
    {3, 90, true, 90, false},      // at the top: stays
    {3, 90, false, 89, true},      //
    {2, -89, false, -89, false},   // joint 2: low limit 1, stored -89
    {6, 0, true, 0, false},        // joint 6: high limit 90, stored 0
    {12, -30, false, -30, false},  // joint 14: low limit 60, stored -30
    {31, 358, true, 359, true},    // joint 24: stored 0 to 359
    {31, 359, true, 0, false},     // wraps to the bottom
    {31, 0, false, 359, false},    // wraps to the top
    {31, 1, false, 0, true},       //
    {32, 359, true, 0, false},     // joint 25
    {33, 0, false, 359, false},    // joint 26
    {33, 1, false, 0, true},       //
    {33, 358, true, 359, true},    //
};

std::string caseName(const StepCase& c)
{
    return "edge" + std::to_string(c.edge) + (c.start < 0 ? "FromMinus" : "From") + std::to_string(std::abs(c.start)) +
           (c.up ? "Up" : "Down");
}

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << caseName(c);
}

using MouseStep = UnlinkedCaseTest<StepCase>;

TEST_P(MouseStep, ServoJointsStopAtTheirLimitsViewJointsWrap)
{
    const StepCase& c = GetParam();
    const int j = edgeJoint[c.edge];
    jointAngle[j] = c.start;
    activeEdge = c.edge;
    editActive = true;  // a drag, its button held
    leftButtonHeld = true;
    lastMouseX = 300;
    moveTo(c.up ? 301 : 299, 100);
    EXPECT_EQ(jointAngle[j], c.expected);
    EXPECT_TRUE(editActive);
    EXPECT_EQ(activeEdge, c.edge);
}

INSTANTIATE_TEST_SUITE_P(Steps, MouseStep, ::testing::ValuesIn(stepCases),
                         [](const ::testing::TestParamInfo<StepCase>& caseInfo) { return caseName(caseInfo.param); });

// Each case with each key of its direction: + and = up, - down.
struct KeyStepCase {
    StepCase step;
    int key;
};

std::vector<KeyStepCase> keyStepCases()
{
    std::vector<KeyStepCase> cases;
    for (const StepCase& c : stepCases)
        for (int key : c.up ? std::vector<int>{'+', '='} : std::vector<int>{'-'})
            cases.push_back({c, key});
    return cases;
}

std::string keyCaseName(const KeyStepCase& c)
{
    return caseName(c.step) + (c.key == '+' ? "Plus" : c.key == '=' ? "Equals" : "Minus");
}

void PrintTo(const KeyStepCase& c, std::ostream* os)
{
    *os << keyCaseName(c);
}

using KeyStep = UnlinkedCaseTest<KeyStepCase>;

// A step that moves the joint begins a keyboard edit; one that stops or wraps
// does not.
TEST_P(KeyStep, ServoJointsStopAtTheirLimitsViewJointsWrap)
{
    const StepCase& c = GetParam().step;
    currentEdge = c.edge;
    const int j = edgeJoint[c.edge];
    jointAngle[j] = c.start;
    handleKey(GetParam().key);
    EXPECT_EQ(jointAngle[j], c.expected);
    EXPECT_EQ(editActive, c.steps);
    EXPECT_EQ(keyboardSelect, c.steps);
    EXPECT_EQ(activeEdge, c.steps ? c.edge : -1);
}

INSTANTIATE_TEST_SUITE_P(Steps, KeyStep, ::testing::ValuesIn(keyStepCases()),
                         [](const ::testing::TestParamInfo<KeyStepCase>& caseInfo) {
                             return keyCaseName(caseInfo.param);
                         });

}  // namespace
