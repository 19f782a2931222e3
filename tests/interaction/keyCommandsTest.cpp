// The key dispatch and the effect of each key on the edit state, the joints
// and the floor grid (the limits and wraps of a step: jointStepTest.cpp).
// Nothing here reaches the script server (the link is down); the keys that
// send or reconnect are tested against a server in linkedEditTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "interaction/keyCommands.h"
#include "interactionFixture.h"
#include "view/floorGrid.h"

namespace {

class KeyCommands : public ::testing::Test {
protected:
    void SetUp() override { startUnlinkedWithoutPoints(); }
};

double gridRow0Y()
{
    return floorGridPoints.empty() ? NAN : floorGridPoints.at<double>(0, 1);
}

// What a key can change, observed from outside.
struct Observed {
    bool quit;
    int angle5;
    int current;
    int active;
    bool edit;
    bool grid;
    double gridY;
};

enum Command { quitKey, increaseKey, decreaseKey, finishKey, forwardKey, backwardKey, gridKey, upKey, downKey, noKey };

struct DispatchCase {
    int code;  // as the key wait returns it
    Command command;
};

// Each key's code alone and with higher bits set, which the dispatch ignores;
// -1 (no key) as it is.
std::vector<DispatchCase> dispatchCases()
{
    const DispatchCase keys[] = {
        {escapeKey, quitKey}, {'q', quitKey},    {'Q', quitKey},     {'+', increaseKey},  {'=', increaseKey},
        {'-', decreaseKey},   {'\r', finishKey}, {'\t', forwardKey}, {'\b', backwardKey}, {'`', backwardKey},
        {'~', backwardKey},   {'F', gridKey},    {'f', gridKey},     {'U', upKey},        {'u', upKey},
        {'D', downKey},       {'d', downKey},    {-1, noKey},        {0, noKey},          {'\n', noKey},
        {' ', noKey},         {'a', noKey},      {'G', noKey},       {255, noKey},        {',', noKey},
        {'+' << 8, noKey},
    };
    std::vector<DispatchCase> cases;
    for (const DispatchCase& k : keys)
        for (int high : {0, 0x100, 0x120000}) {
            const DispatchCase c = {k.code == -1 ? -1 : (k.code | high), k.command};
            // -1, and '+' << 8 with 0x100, come out the same more than once.
            if (std::none_of(cases.begin(), cases.end(),
                             [&](const DispatchCase& d) { return d.code == c.code && d.command == c.command; }))
                cases.push_back(c);
        }
    return cases;
}

std::string dispatchCaseName(const DispatchCase& c)
{
    std::ostringstream name;
    if (c.code == -1)
        name << "none";
    else
        name << "code" << std::hex << c.code;
    return name.str();
}

void PrintTo(const DispatchCase& c, std::ostream* os)
{
    *os << dispatchCaseName(c);
}

using KeyDispatch = UnlinkedCaseTest<DispatchCase>;

TEST_P(KeyDispatch, OnTheLowEightBits)
{
    const int code = GetParam().code;
    // A keyboard edit of edge 5 (joint 5, stored 30) is in progress.
    currentEdge = activeEdge = 5;
    editActive = keyboardSelect = true;
    const double y0 = gridRow0Y();

    const bool quit = handleKey(code);
    const Observed seen = {quit, jointAngle[5], currentEdge, activeEdge, editActive, gridShown, gridRow0Y()};

    Observed want = {false, 30, 5, 5, true, true, y0};
    switch (GetParam().command) {
        case quitKey:
            want.quit = true;
            break;
        case increaseKey:
            want.angle5 = 31;
            break;
        case decreaseKey:
            want.angle5 = 29;
            break;
        case finishKey:
            want.edit = false;
            want.active = -1;
            break;
        case forwardKey:
            want.current = want.active = 6;
            break;
        case backwardKey:
            want.current = want.active = 4;
            break;
        case gridKey:
            want.grid = false;
            break;
        case upKey:
            want.gridY = y0 - 1;
            break;
        case downKey:
            want.gridY = y0 + 1;
            break;
        case noKey:
            break;
    }
    SCOPED_TRACE(testing::Message() << "key code " << code);
    EXPECT_EQ(seen.quit, want.quit);
    EXPECT_EQ(seen.angle5, want.angle5);
    EXPECT_EQ(seen.current, want.current);
    EXPECT_EQ(seen.active, want.active);
    EXPECT_EQ(seen.edit, want.edit);
    EXPECT_EQ(seen.grid, want.grid);
    EXPECT_EQ(seen.gridY, want.gridY);
}

INSTANTIATE_TEST_SUITE_P(Codes, KeyDispatch, ::testing::ValuesIn(dispatchCases()),
                         [](const ::testing::TestParamInfo<DispatchCase>& caseInfo) {
                             return dispatchCaseName(caseInfo.param);
                         });

TEST_F(KeyCommands, PlusActsOnEdgeZeroAtStartAndBeginsAKeyboardEdit)
{
    EXPECT_FALSE(handleKey('+'));
    EXPECT_EQ(jointAngle[0], 1);
    EXPECT_TRUE(editActive);
    EXPECT_TRUE(keyboardSelect);
    EXPECT_EQ(activeEdge, 0);
    EXPECT_EQ(currentEdge, 0);
}

TEST_F(KeyCommands, PlusAndMinusActOnCurrentEdgeNotActiveEdge)
{
    currentEdge = 5;  // the red label
    activeEdge = 3;   // say, hovered meanwhile
    handleKey('-');
    EXPECT_EQ(jointAngle[5], 29);
    EXPECT_EQ(jointAngle[3], 90);
    EXPECT_EQ(activeEdge, 5);
    EXPECT_TRUE(editActive);
    EXPECT_TRUE(keyboardSelect);
}

TEST_F(KeyCommands, DuringAMouseEditAStepMakesItAKeyboardEditAWrapDoesNot)
{
    currentEdge = activeEdge = 31;
    editActive = true;
    jointAngle[24] = 359;
    handleKey('+');
    EXPECT_EQ(jointAngle[24], 0);
    EXPECT_TRUE(editActive);
    EXPECT_FALSE(keyboardSelect) << "still a mouse edit";

    handleKey('+');
    EXPECT_EQ(jointAngle[24], 1);
    EXPECT_TRUE(editActive);
    EXPECT_TRUE(keyboardSelect);
    EXPECT_EQ(activeEdge, 31);
}

// Tab's cycle: the edges with a joint in order, round to edge 0.
const std::vector<int> forwardCycle = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 31, 32, 33, 0};

TEST_F(KeyCommands, SelectionCyclesOverEdgesWithAJoint)
{
    int start[pointCount];
    std::copy(jointAngle, jointAngle + pointCount, start);
    for (int e : forwardCycle) {
        handleKey('\t');
        EXPECT_EQ(currentEdge, e);
        EXPECT_EQ(activeEdge, e);
        EXPECT_TRUE(editActive);
        EXPECT_TRUE(keyboardSelect);
    }
    EXPECT_TRUE(std::equal(jointAngle, jointAngle + pointCount, start)) << "a selection changes no angle";
}

using BackwardSelection = UnlinkedCaseTest<int>;

TEST_P(BackwardSelection, CyclesTheOtherWay)
{
    const int key = GetParam();
    int start[pointCount];
    std::copy(jointAngle, jointAngle + pointCount, start);
    for (auto e = forwardCycle.rbegin() + 1; e != forwardCycle.rend(); ++e) {
        handleKey(key);
        EXPECT_EQ(currentEdge, *e) << "key " << key;
        EXPECT_EQ(activeEdge, *e) << "key " << key;
    }
    handleKey(key);
    EXPECT_EQ(currentEdge, 0) << "key " << key;
    EXPECT_TRUE(std::equal(jointAngle, jointAngle + pointCount, start)) << "a selection changes no angle";
}

INSTANTIATE_TEST_SUITE_P(Keys, BackwardSelection, ::testing::Values(int('\b'), int('`'), int('~')),
                         [](const ::testing::TestParamInfo<int>& caseInfo) {
                             return caseInfo.param == '\b'  ? "backspace"
                                    : caseInfo.param == '`' ? "backquote"
                                                            : "tilde";
                         });

TEST_F(KeyCommands, EnterEndsAnEditOnlyWhenOneIsInProgress)
{
    activeEdge = 7;  // hovered, no edit
    handleKey('\r');
    EXPECT_EQ(activeEdge, 7);
    EXPECT_FALSE(editActive);

    handleKey('\t');
    handleKey('\r');
    EXPECT_FALSE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_EQ(activeEdge, -1);
    EXPECT_EQ(currentEdge, 1);
}

TEST_F(KeyCommands, QuitLeavesAnEditAsItIs)
{
    handleKey('+');
    EXPECT_TRUE(handleKey(escapeKey));
    EXPECT_TRUE(editActive);
    EXPECT_TRUE(keyboardSelect);
    EXPECT_EQ(jointAngle[0], 1);
}

TEST_F(KeyCommands, GridKeysShowHideAndMoveTheGrid)
{
    const cv::Mat points = floorGridPoints.clone();
    const cv::Mat canvas = gridCanvas.clone();
    ASSERT_FALSE(points.empty());

    handleKey('f');
    EXPECT_FALSE(gridShown);
    handleKey('u');  // moves while hidden
    ASSERT_EQ(floorGridPoints.rows, 255);
    for (int r = 0; r < 255; r++)
        ASSERT_EQ(floorGridPoints.at<double>(r, 1), points.at<double>(r, 1) - 1) << "row " << r;
    EXPECT_GT(cv::norm(gridCanvas, canvas, cv::NORM_INF), 0) << "the background is drawn again";
    handleKey('F');
    EXPECT_TRUE(gridShown);

    handleKey('D');
    handleKey('U');
    handleKey('d');
    EXPECT_EQ(cv::norm(floorGridPoints, points, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(gridCanvas, canvas, cv::NORM_INF), 0);
}

}  // namespace

TEST(KeyFromWaitCode, KeysWithoutACharacterCountAsNone)
{
    constexpr highguiBackend qt = highguiBackend::qt, gtk = highguiBackend::gtk, win32 = highguiBackend::win32;
    const struct {
        highguiBackend backend;
        int code, key;
    } cases[] = {
        // Characters as they come; -1 for none.
        {qt, -1, -1},
        {qt, 'q', 'q'},
        {qt, '+', '+'},
        {qt, escapeKey, escapeKey},
        {gtk, 0x10071, 0x10071},
        {win32, '\b', '\b'},  // Ctrl+H
        // Key symbols of command keys.
        {qt, 0xff08, '\b'},
        {qt, 0xff09, '\t'},
        {qt, 0xff0d, '\r'},
        {qt, 0xff1b, escapeKey},
        {gtk, 0x0100ff08, '\b'},  // Backspace with the left button held
        {gtk, 0x2000ffab, '+'},   // keypad + in the second layout group
        {gtk, 0x4ff08, -1},       // Ctrl held
        // Keys without a character, and wider key symbols whose low bits
        // are those of a command key.
        {qt, 0xff63, -1},
        {qt, 0xff60, -1},
        {qt, 0xff7e, -1},
        {qt, 0xff51, -1},
        {qt, 0x1008ff1b, -1},   // XF86Search
        {qt, 0x0100ff08, -1},   // U+FF08
        {gtk, 0x1008ff8d, -1},  // XF86Away
        {win32, 0x2d0000, -1},  // Insert
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyFromWaitCode(c.code, c.backend), c.key) << std::hex << c.code << " on " << int(c.backend);
}

// The "GUI:" line of cv::getBuildInformation() in each build the program
// is made with, and what the line of another build falls back to.
TEST(HighguiBackend, FromTheGuiLineOfTheBuildInformation)
{
    const struct {
        const char* information;
        highguiBackend backend;
    } cases[] = {
        {"  GUI:                           QT5\n    QT:                          YES (ver 5.15.8 )\n",
         highguiBackend::qt},
        {"  GUI:                           GTK3\n    GTK+:                        YES (ver 3.24.38)\n",
         highguiBackend::gtk},
        {"  GUI:                           WIN32UI\n    Win32 UI:                    YES\n", highguiBackend::win32},
        {"  GUI:                           NONE\n    GTK+:                        NO\n", highguiBackend::qt},
        {"", highguiBackend::qt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(highguiBackendOf(c.information), c.backend) << c.information;
}
