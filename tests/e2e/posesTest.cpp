// Poses that last and a server where the user has it, as a user meets them:
// two poses stored stand-alone, the program closed and started again linked
// to the robot, the poses recalled (the window as for the same poses made by
// hand, the robot sent each servo that changes) and taken back with Z; and
// --port reaching the simulator on a port of its own.
#include <algorithm>
#include <fstream>

#include "programTest.h"
#include "xInput.h"

namespace {

using posesTest = programTest;

// Stores two poses by hand (the right upper arm, d4, raised to 153 and then
// lowered to 148), quits, and starts again linked; 1, 2 and Z then pose the
// figure and the robot.
TEST_F(posesTest, posesStoredInOneRunAreRecalledInTheNextOnTheFigureAndTheRobot)
{
    const std::string posesFile = fileForProgram(workDir + "/poses/poses.json");
    startProgram({"--poses", posesFile});
    ASSERT_TRUE(firstFrameIs({}));
    clickEmptySpot();

    // Tab four times: the right upper arm; + three times, Enter, S. The key
    // wait keeps one key a pass: each key's frame is awaited before the next.
    figureState made;
    for (int i = 1; i <= 4; i++) {
        typeKey("Tab");
        ASSERT_TRUE(showsFrame(keyboardEdit(made, i))) << "Tab " << i;
    }
    for (int i = 1; i <= 3; i++) {
        typeKey("plus");
        made.positions[4] = 150 + i;
        ASSERT_TRUE(showsFrame(keyboardEdit(made, 4))) << "+ " << i;
    }
    typeKey("Return");
    made.currentEdge = 4;
    ASSERT_TRUE(showsFrame(made));
    const figureState poseOne = made;
    typeKey("s");
    const std::string stored1 = consoleText("Pose 1 stored in " + posesFile + ".\n");
    EXPECT_TRUE(eventually([&] { return output() == helpText + notConnectedLine + stored1; })) << output();

    // - five times on the same limb, Enter, S.
    for (int i = 1; i <= 5; i++) {
        typeKey("minus");
        made.positions[4] = 153 - i;
        ASSERT_TRUE(showsFrame(keyboardEdit(made, 4))) << "- " << i;
    }
    typeKey("Return");
    ASSERT_TRUE(showsFrame(made));
    const figureState poseTwo = made;
    typeKey("S");
    const std::string stored2 = consoleText("Pose 2 stored in " + posesFile + ".\n");
    EXPECT_TRUE(eventually([&] { return output() == helpText + notConnectedLine + stored1 + stored2; })) << output();
    typeKey("Escape");
    ASSERT_TRUE(endsWithExitCode0());

    // The next run, linked to the robot in its start pose.
    startServer();
    startProgram({"--poses", posesFile});
    ASSERT_TRUE(firstFrameIs({}));
    clickEmptySpot();
    figureState recalled;  // no edit: edge 0 current, nothing highlighted
    recalled.positions = poseOne.positions;
    typeKey("1");
    EXPECT_TRUE(showsFrame(recalled)) << "pose 1";
    recalled.positions = poseTwo.positions;
    typeKey("2");
    EXPECT_TRUE(showsFrame(recalled)) << "pose 2";
    typeKey("z");  // pose 2 taken back: pose 1 again
    recalled.positions = poseOne.positions;
    EXPECT_TRUE(showsFrame(recalled)) << "after Z";
    typeKey("7");
    const std::string noPose = consoleText("No pose 7: 2 poses are stored in " + posesFile + ".\n");
    EXPECT_TRUE(eventually([&] { return output() == helpText + connectedLine + noPose; })) << output();

    typeKey("Escape");
    EXPECT_TRUE(endsWithExitCode0());
    // Only the servo that changes, once per key.
    EXPECT_EQ(otherThanReadAll(linesSent()),
              (std::vector<std::string>{servoLine(4, 153), servoLine(4, 148), servoLine(4, 153)}));
    EXPECT_TRUE(sentWholeLines());
}

// A poses file that is no list of poses: nothing reads it at start; the
// first pose key says what is wrong with it, poses are kept for this run,
// and the file is never written. E needs no file.
TEST_F(posesTest, aCorruptPosesFileIsReadAtTheFirstPoseKeyAndLeftAlone)
{
    const std::string corrupt = "{ \"poses\": [ {\"name\": \"Wave\", \"positions\": ";
    {
        std::ofstream out(workDir + "/poses.json", std::ios::binary);
        out << corrupt;
    }
    const std::string posesFile = fileForProgram(workDir + "/poses.json");
    startProgram({"--poses", posesFile});
    ASSERT_TRUE(firstFrameIs({}));
    clickEmptySpot();

    std::string script;
    const int start[24] = {90, 90, 1, 180, 150, 120, 90, 30, 60, 90, 0, 0, 90, 90, 90, 0, 90, 90, 90, 0, 0, 0, 0, 0};
    for (int port = 0; port < 24; port++)
        script += servoLine(port, start[port]) + "\n";
    typeKey("e");
    const std::string started = helpText + notConnectedLine;
    EXPECT_TRUE(eventually([&] { return output() == started + consoleText(script); })) << output();

    typeKey("1");
    const std::string problemStart =
        consoleText(script) + "The poses file " + posesFile + " is not used: it is not JSON: ";
    const std::string problemEnd = "; poses are kept for this run only, and the file is left as it is." +
                                   consoleText("\n") + consoleText("No pose 1: 0 poses are stored for this run.\n");
    const auto saidProblem = [&] {
        const std::string printed = output().substr(std::min(output().size(), started.size()));
        return printed.rfind(problemStart, 0) == 0 && printed.size() > problemEnd.size() &&
               printed.compare(printed.size() - problemEnd.size(), problemEnd.size(), problemEnd) == 0;
    };
    EXPECT_TRUE(eventually(saidProblem)) << output();
    typeKey("s");
    EXPECT_TRUE(eventually([&] {
        return output().size() > 20 &&
               output().compare(output().size() - consoleText("Pose 1 stored for this run only.\n").size(),
                                std::string::npos, consoleText("Pose 1 stored for this run only.\n")) == 0;
    })) << output();
    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(readWholeFile(workDir + "/poses.json"), corrupt);
}

// --port: the program reaches the simulator on its own port, past the tap
// on 8080 (which sees no connection); the simulator receives its reads and
// an edit.
TEST_F(posesTest, portReachesTheSimulatorOnAnotherPort)
{
    startServer({"--positions", "100"});
    ASSERT_GT(simulatorPort(), 0);
    startProgram({"--port", std::to_string(simulatorPort())});
    figureState robot;
    robot.positions[0] = 100;
    ASSERT_TRUE(firstFrameIs(robot));
    EXPECT_TRUE(eventually([&] { return output() == helpText + connectedLine; })) << output();
    clickEmptySpot();
    typeKey("plus");  // edge 0: d0 to 101
    robot.positions[0] = 101;
    ASSERT_TRUE(showsFrame(keyboardEdit(robot, 0)));
    typeKey("Return");
    EXPECT_TRUE(eventually([] { return simulatorOutput().find("\nServo(d0,101)\n") != std::string::npos; }))
        << simulatorOutput();
    EXPECT_NE(simulatorOutput().find(readAllCommand + "\n"), std::string::npos);
    typeKey("Escape");
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(connectionsAccepted(), 0) << "the program connected to port 8080";
}

}  // namespace
