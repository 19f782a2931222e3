// Start-up and quitting: what the program prints, its window, and its first
// frame, with and without a script server.
#include "programTest.h"
#include "xInput.h"

namespace {

// Positions the simulator starts with, unlike the start pose; d14 lies above
// its joint's limit (120) and must show at the limit.
const char* const robotPositions = "110,80,40,140,100,90,50,60,100,70,0,0,100,80,150,0,70,110,80,0,0,0,0,0";

std::map<int, int> robotPose()
{
    return positionsFromAnswer(robotPositions);
}

using startUpTest = programTest;

TEST_F(startUpTest, standAloneShowsHelpStatusWindowAndStartPoseThenQuitsOnEsc)
{
    startProgram();
    EXPECT_EQ(windowTitle(window), "Poseling JD");
    EXPECT_TRUE(firstFrameIs({}));
    EXPECT_EQ(windowSize(window), cv::Size(550, 400));
    EXPECT_TRUE(eventually([&] { return output() == helpText + notConnectedLine; })) << output();

    clickEmptySpot();
    typeKey("Escape");
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(output(), helpText + notConnectedLine);
}

TEST_F(startUpTest, withServerFollowsTheRobotFromTheFirstFrameAndQuitsOnQ)
{
    startServer({"--positions", robotPositions});
    startProgram();
    figureState robot;
    robot.positions = robotPose();
    EXPECT_TRUE(firstFrameIs(robot));
    EXPECT_EQ(windowSize(window), cv::Size(550, 400));
    EXPECT_TRUE(eventually([&] { return output() == helpText + connectedLine; })) << output();

    // Every frame reads all 24 servos, with one line; nothing else is sent.
    EXPECT_TRUE(eventually([&] { return linesSent().size() >= 5; }));
    for (const std::string& line : linesSent())
        ASSERT_EQ(line, readAllCommand);
    ASSERT_FALSE(answersGiven().empty());
    EXPECT_EQ(answersGiven().front().line, robotPositions);

    clickEmptySpot();
    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(output(), helpText + connectedLine);
    for (const std::string& line : linesSent())
        EXPECT_EQ(line, readAllCommand);
    EXPECT_TRUE(sentWholeLines());
    EXPECT_TRUE(eventually([] { return lastConnectionEnded(); })) << "the connection was not closed at quit";
    EXPECT_EQ(connectionsAccepted(), 1);
}

}  // namespace
