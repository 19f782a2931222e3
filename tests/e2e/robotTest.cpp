// The program as the robot's remote panel: the figure follows the servos
// that the simulator moves, an error answer stops the reads until C, a
// server that ends the connection is said once and C connects anew to it
// restarted, and a web server on the port is named as no script server.
#include <chrono>
#include <set>
#include <thread>

#include "programTest.h"
#include "tools/support/pixelDifference.h"
#include "xInput.h"

namespace {

using robotTest = programTest;

const char* const poseA = "110,80,40,140,100,90,50,60,100,70,0,0,100,80,100,0,70,110,80,0,0,0,0,0";
const char* const poseB = "70,100,20,160,120,60,80,40,80,50,0,0,80,100,80,0,110,70,100,0,0,0,0,0";

figureState robotIn(const char* pose)
{
    figureState state;
    state.positions = positionsFromAnswer(pose);
    return state;
}

TEST_F(robotTest, theFigureFollowsTheServosTheSimulatorMovesWithinAFewFrames)
{
    startServer({"--move"});
    startProgram();
    ASSERT_TRUE(eventually([&] { return windowSize(window) == cv::Size(550, 400) && answersGiven().size() > 2; }));

    // The left foot, far from every limb that the moving servos carry, highlighted.
    const int edge = 15;
    pointAt(window, edgeMiddle({}, edge));

    // A capture is right when it is the frame of one of the last answers that
    // the program received before it, with the foot highlighted: a frame
    // shows the answer of its own pass, and the capture may come a few
    // frames later.
    std::map<std::string, cv::Mat> frames;
    std::string poseShown;
    cv::Mat shown, newest;
    auto captureMatches = [&] {
        const std::size_t answersBefore = answersGiven().size();
        shown = captureWindow(window);
        const std::vector<wireAnswer> answers = answersGiven();
        const std::size_t oldest = answersBefore > 5 ? answersBefore - 5 : 0;
        for (std::size_t i = answers.size(); i-- > oldest;) {
            const std::string& pose = answers[i].line;
            auto frame = frames.find(pose);
            if (frame == frames.end()) {
                figureState state = robotIn(pose.c_str());
                state.activeEdge = state.currentEdge = edge;
                frame = frames.emplace(pose, expectedFrame(state)).first;
            }
            if (i + 1 == answers.size())
                newest = frame->second;
            if (sameImage(shown, frame->second)) {
                poseShown = pose;
                return true;
            }
        }
        return false;
    };

    // Once the hover has shown, every capture for two and a half seconds.
    ASSERT_TRUE(eventually(captureMatches)) << frameMismatch(shown, newest, "the hover did not show").message();
    std::set<std::string> posesSeen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(captureMatches())
            << frameMismatch(shown, newest, "a frame of none of the poses just read").message();
        posesSeen.insert(poseShown);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    EXPECT_GE(posesSeen.size(), 5u) << "the figure did not follow the moving servos";

    clickEmptySpot();
    typeKey("Escape");
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(output(), helpText + connectedLine);
}

TEST_F(robotTest, anErrorAnswerIsPrintedStopsTheReadsAndCBringsThemBack)
{
    startServer({"--error"});
    startProgram();
    ASSERT_TRUE(firstFrameIs({}));  // no slot changed
    ASSERT_TRUE(eventually([] { return !answersGiven().empty(); }));
    const std::string reply = answersGiven().front().line;
    ASSERT_EQ(reply.rfind("Error", 0), 0u) << reply;
    const std::string afterError = helpText + connectedLine + consoleText(readAllErrorLabel + "\n" + reply + "\n");
    EXPECT_TRUE(eventually([&] { return output() == afterError; })) << output();

    // One read, and no more: the link is down.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(linesSent(), std::vector<std::string>{readAllCommand});

    // An edit is not sent while the link is down.
    const int edge = 13, port = 16;
    const cv::Point middle = edgeMiddle({}, edge);
    pointAt(window, middle);
    pressLeftButton();
    pointAt(window, {middle.x + 1, middle.y});
    figureState dragged;
    dragged.activeEdge = dragged.currentEdge = edge;
    dragged.positions[port] = 91;
    ASSERT_TRUE(showsFrame(dragged));
    releaseLeftButton();
    EXPECT_TRUE(keepsShowing(dragged, 0.3));
    EXPECT_EQ(linesSent(), std::vector<std::string>{readAllCommand});
    EXPECT_EQ(output(), afterError);

    // A sound server, and C: connected again, the reads come back and the
    // figure takes the robot's pose.
    stopServer();
    startServer({"--positions", poseA});
    typeKey("c");
    figureState robot = robotIn(poseA);
    robot.activeEdge = robot.currentEdge = edge;
    EXPECT_TRUE(showsFrame(robot));
    EXPECT_TRUE(eventually([&] { return output() == afterError + reconnectedLine; })) << output();
    ASSERT_TRUE(eventually([] { return bytesSentPerConnection().size() == 2; }));
    EXPECT_TRUE(eventually([&] { return linesSent().size() >= 5; }));
    for (const std::string& line : linesSent())
        EXPECT_EQ(line, readAllCommand);

    typeKey("Escape");
    EXPECT_TRUE(endsWithExitCode0());
}

TEST_F(robotTest, aServerThatGoesIsSaidOnceAndCConnectsAnewWhenItIsBack)
{
    startServer({"--positions", poseA});
    startProgram();
    ASSERT_TRUE(firstFrameIs(robotIn(poseA)));
    clickEmptySpot();

    // The server goes: the program says so once, sends nothing more, and
    // the figure stays as it was. The server comes back with the robot in
    // another pose; the program does not reconnect by itself.
    stopServer();
    const std::string closed = helpText + connectedLine + connectionClosedLine;
    EXPECT_TRUE(eventually([&] { return output() == closed; })) << output();
    const std::size_t linesBefore = settledLineCount();
    startServer({"--positions", poseB});
    EXPECT_TRUE(keepsShowing(robotIn(poseA), 0.4));
    EXPECT_EQ(output(), closed);
    EXPECT_EQ(linesSent().size(), linesBefore);
    EXPECT_EQ(connectionsAccepted(), 1);

    // C connects anew, and the figure follows the robot again.
    typeKey("c");
    EXPECT_TRUE(showsFrame(robotIn(poseB)));
    EXPECT_TRUE(eventually([&] { return output() == closed + reconnectedLine; })) << output();
    EXPECT_EQ(connectionsAccepted(), 2);
    EXPECT_TRUE(eventually([&] { return linesSent().size() > linesBefore + 2; })) << "the reads did not resume";

    // C with no server: the failure line, and the figure stays.
    stopServer();
    EXPECT_TRUE(eventually([&] { return output() == closed + reconnectedLine + connectionClosedLine; })) << output();
    typeKey("C");
    EXPECT_TRUE(eventually([&] {
        return output() == closed + reconnectedLine + connectionClosedLine + notConnectedLine;
    })) << output();
    EXPECT_TRUE(keepsShowing(robotIn(poseB), 0.2));

    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0());
    for (const std::string& line : linesSent())
        EXPECT_EQ(line, readAllCommand);
    EXPECT_TRUE(sentWholeLines());
}

// A server that keeps the connection but stops answering (the simulator
// reads no more after five answers, as a stuck host): the program says so
// once, within two seconds of the last answer, closes the connection and
// goes on as the stand-alone figure: no more reads, and a drag sends nothing.
TEST_F(robotTest, aServerThatStopsAnsweringIsSaidWithinTwoSeconds)
{
    startServer({"--positions", poseA, "--stall-after", "5"});
    startProgram();
    const std::string given = helpText + connectedLine + noAnswerLine;
    ASSERT_TRUE(eventually([&] { return output() == given; }, 10)) << output();
    const auto said = wireClock::now();
    ASSERT_EQ(answersGiven().size(), 5u);
    const auto sinceLastAnswer = said - answersGiven().back().at;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(sinceLastAnswer).count(), 2000)
        << "milliseconds from the last answer to the line";
    EXPECT_TRUE(eventually([] { return lastConnectionEnded(); })) << "the connection was not closed";
    ASSERT_TRUE(showsFrame(robotIn(poseA)));

    const std::size_t lines = linesSent().size();
    const int edge = 13, port = 16;
    figureState dragged = robotIn(poseA);
    dragged.activeEdge = dragged.currentEdge = edge;
    const cv::Point middle = edgeMiddle(dragged, edge);
    pointAt(window, middle);
    ASSERT_TRUE(showsFrame(dragged));
    pressLeftButton();
    pointAt(window, {middle.x + 1, middle.y});
    dragged.positions[port] = positionOf(dragged, port) + 1;
    ASSERT_TRUE(showsFrame(dragged));
    releaseLeftButton();
    EXPECT_TRUE(keepsShowing(dragged, 0.3));
    EXPECT_EQ(linesSent().size(), lines);
    EXPECT_EQ(output(), given);

    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0());
    for (const std::string& line : linesSent())
        EXPECT_EQ(line, readAllCommand);
}

// A web server on the port answers the read-all line with a status line and
// closes: the program names it once, reads no more, and the figure stays
// stand-alone; C tries again and names it again.
TEST_F(robotTest, aWebServerOnThePortIsNamedAsNoScriptServer)
{
    startServer({"--http"});
    startProgram();
    const std::string named = helpText + connectedLine + notScriptServerLine;
    EXPECT_TRUE(eventually([&] { return output() == named; })) << output();
    ASSERT_TRUE(firstFrameIs({}));
    EXPECT_EQ(answersGiven().front().line, "HTTP/1.0 400 Bad Request");
    EXPECT_EQ(settledLineCount(0.3), 1u);

    clickEmptySpot();
    typeKey("c");
    EXPECT_TRUE(eventually([&] { return output() == named + reconnectedLine + notScriptServerLine; })) << output();
    EXPECT_EQ(settledLineCount(0.3), 2u);
    for (const std::string& line : linesSent())
        EXPECT_EQ(line, readAllCommand);

    typeKey("Escape");
    EXPECT_TRUE(endsWithExitCode0());
}

}  // namespace
