// The link's work of the frame loop against servers that misbehave: every
// call returns within the answer wait, nothing is printed but the link's own
// messages, a server that ends the connection, takes no more commands,
// answers no more or is no script server takes the link down with one line,
// the joint table keeps within its limits, and after C against a
// well-behaved server the figure follows the robot again.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "figure/jointTables.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "link/socketHeaders.h"
#include "tests/hostile/hostileServer.h"
#include "tests/link/printedOutput.h"
#include "tests/support/openDescriptors.h"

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

// What takes the link down during a run against a hostile server, said in
// one message.
enum class linkLoss {
    none,            // the link stays up
    errorAnswer,     // an answer beginning with "Error", printed after its label
    closed,          // "Disconnected from EZ-Builder: the connection was closed. ..."
    refused,         // "Disconnected from EZ-Builder: it takes no more commands. ..."
    noAnswer,        // "Disconnected from EZ-Builder: it does not answer. ..."
    noScriptServer,  // "The server on 127.0.0.1:8080 does not answer like ..."
    unexpected,      // anything else printed
};

linkLoss lossSaidBy(const std::string& printed)
{
    const std::string readLabel = readAllErrorLabel + "\nError";
    if (printed.compare(0, readLabel.size(), readLabel) == 0 ||
        (printed.compare(0, 9, "Servo(d5,") == 0 && printed.find(") caused:\nError") != std::string::npos))
        return printed.back() == '\n' ? linkLoss::errorAnswer : linkLoss::unexpected;
    if (printed == "Disconnected from EZ-Builder: the connection was closed. Press C to reconnect.\n")
        return linkLoss::closed;
    if (printed == "Disconnected from EZ-Builder: it takes no more commands. Press C to reconnect.\n")
        return linkLoss::refused;
    if (printed == "Disconnected from EZ-Builder: it does not answer. Press C to reconnect.\n")
        return linkLoss::noAnswer;
    if (printed == "The server on 127.0.0.1:8080 does not answer like EZ-Builder's script server.\n")
        return linkLoss::noScriptServer;
    return linkLoss::unexpected;
}

struct hostileCase {
    const char* name;
    hostileMode mode;
    int frames;  // passes of the frame loop against the hostile server, at most
    // Checks the servo slots after each read that printed nothing.
    std::function<void(int frame)> afterRead;
    linkLoss loss;  // what must take the link down, once; random bytes may or may not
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

    // Small send buffers, as a loaded host's: a server that reads nothing
    // fills them within a few dozen frames.
    limitSocketBuffers(scriptSocket, 4096, 0);

    // The frame loop: a read at the head of each pass while the link is up,
    // and now and then an edit sent from the key wait.
    std::vector<linkLoss> losses;
    auto expectLinkCall = [&](const std::function<void()>& call, const std::string& what) {
        const callResult result = timedCall(call);
        EXPECT_LT(result.took, callBound) << what;
        if (!result.printed.empty()) {
            losses.push_back(lossSaidBy(result.printed));
            EXPECT_NE(losses.back(), linkLoss::unexpected) << what << " printed " << result.printed;
            EXPECT_FALSE(linkUp) << what;
        }
        return result.printed.empty();
    };
    for (int frame = 0; frame < c.frames && linkUp; frame++) {
        if (expectLinkCall(readAllServos, "read, frame " + std::to_string(frame)) && linkUp)
            c.afterRead(frame);
        expectWithinLimits(frame);
        if (frame % 3 == 2)
            expectLinkCall([] { writeServo(5, jointAngle[5]); }, "write, frame " + std::to_string(frame));
        for (int j = servoCount; j < pointCount; j++)
            ASSERT_EQ(jointAngle[j], startAngles[j]) << "the link touched joint " << j;
    }
    if (c.mode == hostileMode::randomBytes) {
        EXPECT_LE(losses.size(), 1u);
    } else if (c.loss == linkLoss::none) {
        EXPECT_TRUE(losses.empty());
        EXPECT_TRUE(linkUp);
    } else {
        EXPECT_EQ(losses, std::vector<linkLoss>{c.loss}) << "said once, and nothing more";
        EXPECT_FALSE(linkUp);
        // A connection that is of no more use is closed at once.
        if (c.loss == linkLoss::closed || c.loss == linkLoss::refused || c.loss == linkLoss::noAnswer) {
            EXPECT_EQ(scriptSocket, noSocket);
        }
    }

    // C: the hostile connection is dropped, the server now behaves.
    const callResult reconnect = timedCall(reconnectLink);
    EXPECT_EQ(reconnect.printed, "Connected to EZ-Builder.\n");
    EXPECT_LT(reconnect.took, callBound);
    ASSERT_TRUE(linkUp);
    if (c.loss == linkLoss::refused) {
        // The server still held the connection that the link gave up: it
        // must see its end (the link's descriptor closed, not forgotten).
        EXPECT_TRUE(hostileConnectionEnded()) << "the connection given up is still open";
    }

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
    testing::Values(
        hostileCase{"RandomBytes", hostileMode::randomBytes, 30, expectWithinLimits, linkLoss::none},
        // Answers that never end are no answers.
        hostileCase{"LineWithoutLineEnd", hostileMode::noLineEnd, 6, expectStartAngles, linkLoss::noAnswer},
        hostileCase{"MegabyteLine", hostileMode::megabyteLine, 6, expectAll123OrNone, linkLoss::none},
        hostileCase{"AnswerOneByteAtATime", hostileMode::byteAtATime, 6, expectRobotFollowed, linkLoss::none},
        hostileCase{"ClosesMidAnswer", hostileMode::closeMidAnswer, 6, expectStartAngles, linkLoss::closed},
        hostileCase{"NeverAnswers", hostileMode::neverAnswer, 6, expectStartAngles, linkLoss::noAnswer},
        // After the dropped answer each answer is taken for the one owed
        // before it: every exchange misses its own.
        hostileCase{"DropsOneAnswer", hostileMode::dropsOneAnswer, 6, expectStartAngles, linkLoss::noAnswer},
        hostileCase{"EveryAnswerAnError", hostileMode::errorAnswers, 6, expectStartAngles, linkLoss::errorAnswer},
        hostileCase{"WebServer", hostileMode::webServer, 6, expectStartAngles, linkLoss::noScriptServer},
        // A host that stops reading answers no more either.
        hostileCase{"StopsReading", hostileMode::stopsReading, 6, expectStartAngles, linkLoss::noAnswer},
        // A server that reads nothing but still sends answer lines: the
        // buffers fill within a few dozen frames.
        hostileCase{"AnswersUnread", hostileMode::answersUnread, 150, expectStartAngles, linkLoss::refused}),
    [](const testing::TestParamInfo<hostileCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

// A server that accepts no connection: once its queue of connections to
// accept is full, the system drops further attempts, and a plain connect
// would try again for minutes. C (and the start-up) give up within the wait.
TEST(FullAcceptQueue, ConnectGivesUpWithinTheAnswerWait)
{
    startSocketLibrary();
    const socketHandle listener = listenLoopback(scriptServerPort);
    ASSERT_NE(listener, noSocket);
    sockaddr_in address;
    fillLoopbackAddress(address, scriptServerPort);
    std::vector<socketHandle> queued;
    bool full = false;
    while (!full && queued.size() < 64) {
        queued.push_back(openStreamSocket());
        full = connectSocket(queued.back(), address, 200) != 0;
    }
    EXPECT_TRUE(full) << "the queue took " << queued.size() << " connections";

    if (full) {
        linkUp = true;
        const int descriptors = openDescriptorCount();
        const callResult reconnect = timedCall(reconnectLink);
        EXPECT_EQ(reconnect.printed, "Not Connected to EZ-Builder.   Error Code: -1\n");
        EXPECT_LT(reconnect.took, callBound);
        EXPECT_FALSE(linkUp);
        EXPECT_EQ(scriptSocket, noSocket);
        // The attempt's socket is closed, not forgotten: left open, the
        // attempt would go on and might be accepted later.
        EXPECT_EQ(openDescriptorCount(), descriptors) << "the attempt that ran out of time goes on";
    }

    closeLink();
    for (const socketHandle s : queued)
        closeSocket(s);
    closeSocket(listener);
    stopSocketLibrary();
}
