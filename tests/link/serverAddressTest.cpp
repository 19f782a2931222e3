// The script server where the user has it: another port, an IPv6 address,
// localhost; and the lines that name the server name the one in use.

#include <gtest/gtest.h>

#include <string>

#include "figure/jointTables.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "tests/link/printedOutput.h"
#include "tests/support/simulatorProcess.h"

namespace {

constexpr int otherPort = 8091;

class ServerAddress : public testing::Test {
protected:
    void SetUp() override { initJointTables(); }
    void TearDown() override
    {
        closeLink();
        chooseScriptServer(defaultScriptServerHost, scriptServerPort);
        if (simulator != nullptr) {
            int status;
            finishSimulator(simulator, status);
        }
    }
    void startSimulator(const std::string& options)
    {
        simulator = ::startSimulator(SIMULATOR_PATH, options);
        ASSERT_NE(simulator, nullptr) << "the simulator did not start listening with " << options;
    }
    FILE* simulator = nullptr;
};

struct serverCase {
    const char* listenOn;  // the simulator's --host
    const char* chosen;    // the program's --host
    const char* named;     // the server as the lines name it
};

// Each row: the simulator listens on another port than the plug-in's own,
// the link reaches it there, reads its positions and sends an edit to it.
TEST_F(ServerAddress, TheChosenServerIsReachedOnItsPort)
{
    const serverCase cases[] = {
        {"127.0.0.1", "127.0.0.1", "127.0.0.1:8091"},
        {"127.0.0.1", "localhost", "127.0.0.1:8091"},
        {"::1", "::1", "[::1]:8091"},
        {"::1", "[::1]", "[::1]:8091"},
    };
    for (const serverCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        initJointTables();
        startSimulator(std::string("--host ") + c.listenOn + " --port " + std::to_string(otherPort) +
                       " --positions 100,80");
        ASSERT_TRUE(chooseScriptServer(c.chosen, otherPort));
        EXPECT_EQ(scriptServerName(), c.named);
        EXPECT_EQ(printedBy(connectLink), "Connected to the EZ-Builder.\n");
        readAllServos();
        EXPECT_EQ(positionFromAngle(jointAngle[0]), 100);
        EXPECT_EQ(positionFromAngle(jointAngle[1]), 80);
        writeServo(5, angleFromPosition(44));
        closeLink();
        int status;
        const std::string output = finishSimulator(simulator, status);
        EXPECT_NE(output.find("\nServo(d5,44)\n"), std::string::npos) << output;
    }
}

// A server on the plug-in's own port is not reached when another was chosen.
TEST_F(ServerAddress, TheDefaultServerIsNotReachedWhenAnotherIsChosen)
{
    startSimulator("--positions 100,80");
    ASSERT_TRUE(chooseScriptServer("127.0.0.1", otherPort));
    EXPECT_EQ(printedBy(connectLink), "Not Connected to EZ-Builder.   Error Code: -1\n");
    EXPECT_FALSE(linkUp);
    // The simulator waits for its one client: it gets it, and ends.
    chooseScriptServer(defaultScriptServerHost, scriptServerPort);
    EXPECT_EQ(printedBy(reconnectLink), "Connected to EZ-Builder.\n");
}

// An address that is none, or a port out of range, changes nothing.
TEST_F(ServerAddress, NoAddressIsNoChoice)
{
    ASSERT_TRUE(chooseScriptServer("::1", otherPort));
    for (const char* host : {"robot.local", "", "1.2.3", "[::1", "::1]", "localhost:8080"})
        EXPECT_FALSE(chooseScriptServer(host, 8080)) << host;
    EXPECT_FALSE(chooseScriptServer("127.0.0.1", 0));
    EXPECT_FALSE(chooseScriptServer("127.0.0.1", 65536));
    EXPECT_EQ(scriptServerName(), "[::1]:8091");
}

// The line that names a server that is not the script server names the one
// in use.
TEST_F(ServerAddress, TheNotAScriptServerLineNamesTheServerInUse)
{
    startSimulator("--http --host ::1 --port " + std::to_string(otherPort));
    ASSERT_TRUE(chooseScriptServer("::1", otherPort));
    printedBy(connectLink);
    EXPECT_EQ(printedBy(readAllServos), "The server on [::1]:8091 does not answer like EZ-Builder's script server.\n");
}

}  // namespace
