// The link's work of the frame loop against servers that misbehave: every
// call returns within the answer wait, nothing is printed but the link's own
// messages, the joint table keeps within its limits, and after C against a
// well-behaved server the figure follows the robot again.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "figure/jointTables.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "tests/hostile/hostileServer.h"
#include "tests/link/printedOutput.h"

namespace {

using clockType = std::chrono::steady_clock;

// What one call of the link printed and how long it took.
struct callResult {
    std::string printed;
    clockType::duration took;
};

callResult timedCall(const std::function<void()>& call)
{
    callResult result;
    const auto start = clockType::now();
    result.printed = printedBy(call);
    result.took = clockType::now() - start;
    return result;
}

// No call may hold the frame loop much longer than one answer wait; twice
// the wait leaves room for a loaded machine and a sanitizer build.
const auto callBound = std::chrono::milliseconds(2 * answerWaitMilliseconds);

struct hostileCase {
    const char* name;
    hostileMode mode;
    int frames;  // passes of the frame loop against the hostile server
    // Checks the servo slots after each read that printed nothing.
    std::function<void(int frame)> afterRead;
    bool errorPrinted;  // the run must end with the link taken down by an error reply
};

void PrintTo(const hostileCase& c, std::ostream* out)
{
    *out << c.name;
}

int clampedAngle(int joint, int position)
{
    return (position < jointLow[joint]    ? jointLow[joint]
            : position > jointHigh[joint] ? jointHigh[joint]
                                          : position) -
           90;
}

int startAngles[pointCount];

void expectStartAngles(int frame)
{
    for (int j = 0; j < servoCount; j++)
        ASSERT_EQ(jointAngle[j], startAngles[j]) << "joint " << j << ", frame " << frame;
}

void expectWithinLimits(int frame)
{
    for (int j = 0; j < servoCount; j++) {
        ASSERT_GE(jointAngle[j], angleFromPosition(jointLow[j])) << "joint " << j << ", frame " << frame;
        ASSERT_LE(jointAngle[j], angleFromPosition(jointHigh[j])) << "joint " << j << ", frame " << frame;
    }
}

// Every slot holds the robot's position, limited to the joint's range.
void expectRobotFollowed(int frame)
{
    const std::vector<int> robot = robotPositions();
    for (int j = 0; j < servoCount; j++)
        ASSERT_EQ(jointAngle[j], clampedAngle(j, robot[static_cast<std::size_t>(j)]))
            << "joint " << j << ", frame " << frame;
}

// The first 2046 bytes of the 1 MiB line are "123," over and over. Where
// receiving a megabyte takes longer than the answer wait (a slow platform),
// the read brings no answer instead: all the slots or none take 123.
void expectAll123OrNone(int frame)
{
    bool all123 = true, none = true;
    for (int j = 0; j < servoCount; j++) {
        all123 = all123 && jointAngle[j] == clampedAngle(j, 123);
        none = none && jointAngle[j] == startAngles[j];
    }
    ASSERT_TRUE(all123 || none) << "frame " << frame;
}

// A robot pose of its own, different from the start pose in every port.
const std::vector<int> robotPoseA = {100, 80, 10, 170, 140, 110, 40, 20, 70, 80, 5,  5,
                                     95,  85, 70, 8,   85,  100, 65, 12, 33, 44, 55, 66};
const std::vector<int> robotPoseB = {60, 120, 30,  150, 160, 130, 60,  40,  50,  60,  0,   0,
                                     80, 70,  110, 0,   120, 60,  100, 170, 150, 140, 130, 120};

class HostileServer : public testing::TestWithParam<hostileCase> {
protected:
    void SetUp() override
    {
        initJointTables();
        for (int j = 0; j < pointCount; j++)
            startAngles[j] = jointAngle[j];
        linkUp = true;
        setRobotPositions(robotPoseA);
    }
    void TearDown() override
    {
        closeLink();
        stopHostileServer();
    }
};

TEST_P(HostileServer, LoopGoesOnAndFollowsTheRobotAfterReconnect)
{
    const hostileCase& c = GetParam();
    ASSERT_TRUE(startHostileServer(c.mode));
    EXPECT_EQ(timedCall(connectLink).printed, "Connected to the EZ-Builder.\n");
    ASSERT_TRUE(linkUp);

    // The frame loop: a read at the head of each pass while the link is up,
    // and now and then an edit sent from the key wait.
    int errorsPrinted = 0;
    for (int frame = 0; frame < c.frames; frame++) {
        if (linkUp) {
            const callResult read = timedCall(readAllServos);
            EXPECT_LT(read.took, callBound) << "read, frame " << frame;
            if (read.printed.empty()) {
                EXPECT_TRUE(linkUp);
                c.afterRead(frame);
            } else {
                // Only the error label and the error reply, and the link is down.
                const std::string label = readAllErrorLabel + "\n";
                EXPECT_EQ(read.printed.compare(0, label.size(), label), 0) << read.printed;
                EXPECT_EQ(read.printed.compare(label.size(), 5, "Error"), 0) << read.printed;
                EXPECT_EQ(read.printed.back(), '\n');
                EXPECT_FALSE(linkUp);
                errorsPrinted++;
            }
            expectWithinLimits(frame);
        }
        if (frame % 3 == 2) {
            const int position = positionFromAngle(jointAngle[5]);
            const callResult write = timedCall([] { writeServo(5, jointAngle[5]); });
            EXPECT_LT(write.took, callBound) << "write, frame " << frame;
            if (!write.printed.empty()) {
                const std::string label = "Servo(d5," + std::to_string(position) + ") caused:\nError";
                EXPECT_EQ(write.printed.compare(0, label.size(), label), 0) << write.printed;
                EXPECT_FALSE(linkUp);
                errorsPrinted++;
            }
        }
        for (int j = servoCount; j < pointCount; j++)
            ASSERT_EQ(jointAngle[j], startAngles[j]) << "the link touched joint " << j;
    }
    if (c.errorPrinted) {
        EXPECT_EQ(errorsPrinted, 1);
        EXPECT_FALSE(linkUp);
    } else if (c.mode != hostileMode::randomBytes) {
        EXPECT_EQ(errorsPrinted, 0);
        EXPECT_TRUE(linkUp);
    }

    // C: the hostile connection is dropped, the server now behaves.
    const callResult reconnect = timedCall(reconnectLink);
    EXPECT_EQ(reconnect.printed, "Connected to EZ-Builder.\n");
    EXPECT_LT(reconnect.took, callBound);
    ASSERT_TRUE(linkUp);

    setRobotPositions(robotPoseA);
    EXPECT_EQ(timedCall(readAllServos).printed, "");
    expectRobotFollowed(c.frames);

    // An edit goes to the robot, and the robot's next moves are followed.
    EXPECT_EQ(timedCall([] { writeServo(4, 20); }).printed, "");
    EXPECT_EQ(robotPositions()[4], 110);
    setRobotPositions(robotPoseB);
    EXPECT_EQ(timedCall(readAllServos).printed, "");
    expectRobotFollowed(c.frames + 1);
    EXPECT_TRUE(linkUp);

    closeLink();
    stopHostileServer();
    const std::vector<std::string> served = wellServedLines();
    ASSERT_EQ(served.size(), 3u);
    EXPECT_EQ(served[0], readAllCommand);
    EXPECT_EQ(served[1], "Servo(d4,110)");
    EXPECT_EQ(served[2], readAllCommand);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HostileServer,
    testing::Values(hostileCase{"RandomBytes", hostileMode::randomBytes, 30, expectWithinLimits, false},
                    hostileCase{"LineWithoutLineEnd", hostileMode::noLineEnd, 4, expectStartAngles, false},
                    hostileCase{"MegabyteLine", hostileMode::megabyteLine, 6, expectAll123OrNone, false},
                    hostileCase{"AnswerOneByteAtATime", hostileMode::byteAtATime, 6, expectRobotFollowed, false},
                    hostileCase{"ClosesMidAnswer", hostileMode::closeMidAnswer, 6, expectStartAngles, false},
                    hostileCase{"NeverAnswers", hostileMode::neverAnswer, 3, expectStartAngles, false},
                    hostileCase{"EveryAnswerAnError", hostileMode::errorAnswers, 6, expectStartAngles, true}),
    [](const testing::TestParamInfo<hostileCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
