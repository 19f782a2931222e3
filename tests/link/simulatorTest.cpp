// The link against the real script-server simulator, and the simulator's
// own behaviour as a client of it sees it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "figure/jointTables.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "link/socketHeaders.h"
#include "tests/link/printedOutput.h"
#include "tests/support/simulatorProcess.h"

namespace {

FILE* simulator = nullptr;

// Starts the simulator for one client with the options, and waits until it listens.
void startSimulator(const std::string& options)
{
    simulator = ::startSimulator(SIMULATOR_PATH, options);
    ASSERT_NE(simulator, nullptr) << "the simulator did not start listening";
}

class Simulator : public testing::Test {
protected:
    void SetUp() override { initJointTables(); }
    void TearDown() override
    {
        closeLink();
        if (simulator != nullptr) {
            int status;
            finishSimulator(simulator, status);
        }
    }
};

TEST_F(Simulator, ReadsWritesAndEchoesWhatItReceives)
{
    startSimulator("--positions 100,80,0,200");
    EXPECT_EQ(printedBy(connectLink), "Connected to the EZ-Builder.\n");
    readAllServos();
    EXPECT_EQ(jointAngle[0], 10);
    EXPECT_EQ(jointAngle[1], -10);
    EXPECT_EQ(jointAngle[2], -89);
    EXPECT_EQ(jointAngle[3], 90);
    EXPECT_EQ(jointAngle[5], 30);  // the figure's start pose: position 120

    // Each edit is answered with an empty line: nothing is printed, the link
    // stays up, and the next read brings the edited position.
    EXPECT_EQ(printedBy([] { writeServo(5, -40); }), "");
    EXPECT_TRUE(linkUp);
    jointAngle[5] = 0;
    EXPECT_EQ(printedBy(readAllServos), "");
    EXPECT_EQ(jointAngle[5], -40);
    EXPECT_EQ(printedBy([] { writeServo(0, 30); }), "");
    jointAngle[0] = 0;
    EXPECT_EQ(printedBy(readAllServos), "");
    EXPECT_EQ(jointAngle[0], 30);
    EXPECT_TRUE(linkUp);

    std::string reply;
    exchangeScript("Jump()", reply);
    EXPECT_EQ(reply.compare(0, 5, "Error"), 0) << reply;
    EXPECT_TRUE(linkUp);

    closeLink();
    int status;
    const std::string output = finishSimulator(simulator, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "scriptServerSim: client connected\n" + readAllCommand + "\nServo(d5,50)\n" + readAllCommand +
                          "\nServo(d0,120)\n" + readAllCommand +
                          "\nJump()\nscriptServerSim: client left\nscriptServerSim: stopped\n");
}

// Receives until the bytes end in CR LF, or two seconds pass without more.
std::string receiveAnswerLine(socketHandle client)
{
    std::string bytes;
    char buffer[256];
    while (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) {
        if (waitReadable(client, 2000) != 1)
            break;
        const long n = receiveBytes(client, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Like the plug-in, every line gets exactly one line ended by CR LF: a Servo
// command that succeeds gets CR LF alone, a read its values, anything that
// cannot run a line beginning with "Error".
struct lineAnswer {
    const char* line;
    const char* answer;  // the whole answer; for errors its first bytes
};
const lineAnswer lineAnswers[] = {
    {"Servo(d0,90)", "\r\n"},
    {"GetServo(d0)", "90\r\n"},
    {"Servo(d3,0)", "\r\n"},
    {"Servo(d23,180)", "\r\n"},
    {"GetServo(d3)+\",\"+GetServo(d0)+\",\"+GetServo(d23)", "0,90,180\r\n"},
    {"Servo(d0,181)", "Error"},
    {"Servo(d24,90)", "Error"},
    {"Servo(d0,90) Servo(d1,90)", "Error"},
    {"GetServo(d0)+GetServo(d1)", "Error"},
    {"Jump()", "Error"},
    {"", "Error"},
    {"GetServo(d0)", "90\r\n"},
};

// Connects client to the simulator and sends the lines one at a time, each
// after the answer to the one before.
void expectLineAnswers(socketHandle client)
{
    sockaddr_in address{};
    fillLoopbackAddress(address, scriptServerPort);
    ASSERT_EQ(connectSocket(client, address, 2000), 0);
    for (const lineAnswer& e : lineAnswers) {
        const std::string line = std::string(e.line) + "\r\n";
        ASSERT_EQ(sendBytes(client, line.data(), line.size()), static_cast<long>(line.size()));
        const std::string answer = receiveAnswerLine(client);
        const std::string expected = e.answer;
        if (expected != "Error") {
            EXPECT_EQ(answer, expected) << e.line;
            continue;
        }
        // One line: "Error" at its start, CR LF at its end and nowhere before.
        ASSERT_GE(answer.size(), 7u) << e.line << " got " << answer;
        EXPECT_EQ(answer.compare(0, 5, "Error"), 0) << e.line << " got " << answer;
        EXPECT_EQ(answer.find_first_of("\r\n"), answer.size() - 2) << e.line << " got " << answer;
        EXPECT_EQ(answer.compare(answer.size() - 2, 2, "\r\n"), 0) << e.line << " got " << answer;
    }
    EXPECT_EQ(waitReadable(client, 100), 0) << "bytes after the last answer";
}

TEST_F(Simulator, AnswersEveryLineWithOneLine)
{
    startSimulator("--quiet");
    startSocketLibrary();
    const socketHandle client = openStreamSocket();
    expectLineAnswers(client);
    closeSocket(client);
    stopSocketLibrary();
}

TEST_F(Simulator, ErrorAnswersTakeTheLinkDown)
{
    startSimulator("--error --quiet");
    printedBy(connectLink);
    const std::string printed = printedBy(readAllServos);
    EXPECT_EQ(printed.compare(0, readAllErrorLabel.size() + 7, readAllErrorLabel + "\nError "), 0) << printed;
    EXPECT_FALSE(linkUp);
}

TEST_F(Simulator, LongAnswersInPiecesStillRead)
{
    startSimulator("--pieces --long 3000 --position d23=150 --quiet");
    printedBy(connectLink);
    readAllServos();
    EXPECT_EQ(jointAngle[23], 60);  // the last field, "150xxx...", cut at 2046 bytes
    jointAngle[23] = 0;
    readAllServos();
    EXPECT_EQ(jointAngle[23], 60);
}

TEST_F(Simulator, ClosedConnectionIsSaidOnce)
{
    startSimulator("--close-after 1 --quiet");
    printedBy(connectLink);
    readAllServos();
    EXPECT_EQ(jointAngle[3], 90);
    jointAngle[3] = 0;
    EXPECT_EQ(printedBy(readAllServos),
              "Disconnected from EZ-Builder: the connection was closed. Press C to reconnect.\n");
    EXPECT_EQ(jointAngle[3], 0);
    EXPECT_FALSE(linkUp);
    EXPECT_EQ(printedBy(readAllServos), "");
}

TEST_F(Simulator, WebServerModeIsNamedAsNoScriptServer)
{
    startSimulator("--http --quiet");
    const std::vector<int> before(jointAngle, jointAngle + pointCount);
    EXPECT_EQ(printedBy(connectLink), "Connected to the EZ-Builder.\n");
    EXPECT_EQ(printedBy(readAllServos),
              "The server on 127.0.0.1:8080 does not answer like EZ-Builder's script server.\n");
    EXPECT_FALSE(linkUp);
    EXPECT_EQ(std::vector<int>(jointAngle, jointAngle + pointCount), before);
}

// A servo that sweeps takes a Servo command as a real one would: it goes to
// the position and holds it; the other sweeps go on.
TEST_F(Simulator, SweepingServoHoldsTheCommandedPosition)
{
    startSimulator("--move --quiet");
    printedBy(connectLink);
    writeServo(3, 20);  // d3 sweeps from 90 to 180
    int d0First = 0;
    bool d0Moved = false;
    for (int i = 0; i < 8; i++) {
        jointAngle[3] = 0;
        readAllServos();
        EXPECT_EQ(jointAngle[3], 20) << "read " << i;
        if (i == 0)
            d0First = jointAngle[0];
        d0Moved = d0Moved || jointAngle[0] != d0First;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(d0Moved) << "the other servos stopped sweeping";
}

TEST_F(Simulator, MovingServosChange)
{
    startSimulator("--move --quiet");
    printedBy(connectLink);
    readAllServos();
    int first[servoCount];
    for (int j = 0; j < servoCount; j++)
        first[j] = jointAngle[j];
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    readAllServos();
    int changed = 0;
    for (int j = 0; j < servoCount; j++)
        changed += jointAngle[j] != first[j];
    EXPECT_GE(changed, 1);
}

TEST(SimulatorOptions, HelpAndBadOptions)
{
    int status;
    simulator = runSimulator(SIMULATOR_PATH, "--help");
    ASSERT_NE(simulator, nullptr);
    std::string output = finishSimulator(simulator, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output.compare(0, 28, "Usage: scriptServerSim [opti"), 0) << output;
    EXPECT_NE(output.find("(CR LF alone)"), std::string::npos) << output;

    simulator = runSimulator(SIMULATOR_PATH, "--port nowhere 2>&1");
    ASSERT_NE(simulator, nullptr);
    output = finishSimulator(simulator, status);
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("bad value for --port"), std::string::npos) << output;
}

}  // namespace
