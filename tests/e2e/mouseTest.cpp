// The mouse in the real window: hovering highlights the line under the
// pointer, dragging changes its joint one degree per pointer move, and the
// release sends the new position to the script server.
#include <algorithm>

#include "programTest.h"
#include "xInput.h"

namespace {

int countOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

figureState hovering(int edge, figureState state = {})
{
    state.activeEdge = edge;
    state.currentEdge = edge;
    return state;
}

// The left thigh: edge 13, servo d16, at position 90.
constexpr int thigh = 13, thighPort = 16;

class mouseTest : public programTest {
protected:
    // The program linked to the simulator, its pointer on the middle of the
    // left thigh, which is red.
    void hoverTheThighLinked(cv::Point& middle)
    {
        startServer();
        startProgram();
        ASSERT_TRUE(firstFrameIs({}));
        middle = edgeMiddle({}, thigh);
        pointAt(window, middle);
        ASSERT_TRUE(showsFrame(hovering(thigh)));
    }
};

bool isRed(const cv::Mat& frame, cv::Point at)
{
    return frame.at<cv::Vec3b>(at) == cv::Vec3b(0, 0, 255);
}

TEST_F(mouseTest, hoverTurnsTheLineRedWithItsLabelLargeWhereTheViewPutsIt)
{
    startProgram();
    ASSERT_TRUE(firstFrameIs({}));

    // A leg, an arm and the axis indicator's X line.
    for (const int edge : {13, 4, 31}) {
        SCOPED_TRACE("edge " + std::to_string(edge));
        const cv::Point middle = edgeMiddle({}, edge);
        pointAt(window, middle);
        ASSERT_TRUE(showsFrame(hovering(edge)));
        const cv::Mat shown = captureWindow(window);
        EXPECT_TRUE(isRed(shown, middle)) << "the line under the pointer is not red";
        cv::Mat labelRed;
        cv::inRange(shown(largeLabelBox(hovering(edge), edge)), cv::Scalar(0, 0, 255), cv::Scalar(0, 0, 255), labelRed);
        EXPECT_GT(cv::countNonZero(labelRed), 40) << "no large red label beside the line's end";

        // Off the figure: the line is drawn plain again, and its label stays
        // red but small, as the edge that + and - act on.
        pointAt(window, emptySpot);
        figureState left;
        left.currentEdge = edge;
        ASSERT_TRUE(showsFrame(left));
    }

    // A torso line has no joint: it never turns red.
    pointAt(window, edgeMiddle({}, 17));
    figureState torso;
    torso.currentEdge = 31;
    EXPECT_TRUE(keepsShowing(torso, 0.3));
}

TEST_F(mouseTest, dragChangesTheJointPerMoveAndTheReleaseSendsOneServoLine)
{
    cv::Point middle;
    ASSERT_NO_FATAL_FAILURE(hoverTheThighLinked(middle));
    const int edge = thigh, port = thighPort;

    // Each move one pixel to the right adds one degree.
    const int moves = 5;
    pressLeftButton();
    std::size_t linesAtPress = 0;
    for (int k = 1; k <= moves; k++) {
        pointAt(window, {middle.x + k, middle.y});
        figureState dragged = hovering(edge);
        dragged.positions[port] = 90 + k;
        ASSERT_TRUE(showsFrame(dragged)) << "after move " << k;
        if (k == 1)
            linesAtPress = linesSent().size();  // every read that came before the edit has been answered
    }

    // While the button is held, nothing reaches the server and the figure
    // keeps the dragged angle.
    figureState held = hovering(edge);
    held.positions[port] = 90 + moves;
    EXPECT_TRUE(keepsShowing(held, 0.3));
    EXPECT_EQ(linesSent().size(), linesAtPress) << "sent while the button was held";

    // The release sends one Servo line with CR LF, then the reads go on.
    releaseLeftButton();
    ASSERT_TRUE(eventually([&] { return linesSent().size() >= linesAtPress + 4; }));
    std::vector<std::string> lines = linesSent();
    EXPECT_EQ(lines[linesAtPress], "Servo(d16,95)");
    EXPECT_EQ(otherThanReadAll(lines), std::vector<std::string>{"Servo(d16,95)"});
    const std::string bytes = bytesSent();
    EXPECT_NE(bytes.find(readAllCommand + "\r\nServo(d16,95)\r\n" + readAllCommand + "\r\n"), std::string::npos)
        << "the Servo line is not a line of its own ended by CR LF";
    EXPECT_NE(simulatorOutput().find("Servo(d16,95)\n"), std::string::npos) << "the simulator did not get it";
    // The robot now reports the new position, and the line stays highlighted
    // until the pointer moves again.
    EXPECT_TRUE(showsFrame(held));

    // Dragging left takes degrees off.
    pressLeftButton();
    for (int k = 1; k <= 2; k++) {
        pointAt(window, {middle.x + moves - k, middle.y});
        figureState dragged = hovering(edge);
        dragged.positions[port] = 90 + moves - k;
        ASSERT_TRUE(showsFrame(dragged)) << "after move " << k << " to the left";
    }
    releaseLeftButton();
    ASSERT_TRUE(eventually([&] { return countOf(linesSent(), "Servo(d16,93)") == 1; }));

    // q during a drag ends the program at once; the edit is not sent.
    pressLeftButton();
    pointAt(window, {middle.x + moves, middle.y});
    figureState last = hovering(edge);
    last.positions[port] = 94;
    ASSERT_TRUE(showsFrame(last));
    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0());
    releaseLeftButton();
    EXPECT_EQ(otherThanReadAll(linesSent()), (std::vector<std::string>{"Servo(d16,95)", "Servo(d16,93)"}));
    EXPECT_TRUE(sentWholeLines());
    EXPECT_EQ(output(), helpText + connectedLine);
}

// Backspace with the left button still held: the drag is sent at once, and
// the key then acts as without the button, beginning a keyboard edit of the
// limb before, which - changes; the release ends that edit and sends it.
// (GTK reports the keys with the button in its modifier state, Qt and Win32
// without it.)
TEST_F(mouseTest, backspaceDuringADragSendsTheDragAndSelectsTheLimbBefore)
{
    // The left thigh, dragged three degrees.
    cv::Point middle;
    ASSERT_NO_FATAL_FAILURE(hoverTheThighLinked(middle));
    const int edge = thigh, port = thighPort;
    pressLeftButton();
    figureState dragged = hovering(edge);
    for (int k = 1; k <= 3; k++) {
        pointAt(window, {middle.x + k, middle.y});
        dragged.positions[port] = 90 + k;
        ASSERT_TRUE(showsFrame(dragged)) << "after move " << k;
    }

    // The limb before the thigh is the right hip (edge 12, servo d14 at 90).
    typeKey("BackSpace");
    ASSERT_TRUE(eventually([&] { return countOf(linesSent(), "Servo(d16,93)") == 1; }))
        << "Backspace with the button held did not send the drag";
    figureState selected = hovering(12, dragged);
    selected.keyboardSelect = true;
    ASSERT_TRUE(showsFrame(selected));

    typeKey("minus");
    selected.positions[14] = 89;
    ASSERT_TRUE(showsFrame(selected));

    releaseLeftButton();
    ASSERT_TRUE(eventually([&] { return countOf(linesSent(), "Servo(d14,89)") == 1; }));
    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(otherThanReadAll(linesSent()), (std::vector<std::string>{"Servo(d16,93)", "Servo(d14,89)"}));
    EXPECT_TRUE(sentWholeLines());
    EXPECT_EQ(output(), helpText + connectedLine);
}

// A drag whose button comes up outside the window, below it: Qt passes the
// release on (X's implicit grab), and so does Win32 after a press, which
// captures the mouse; GTK passes nothing on from outside the window, and
// Win32 nothing after a double click, which captures nothing. Either way the
// drag ends and is sent once, by the release or by the first move back in
// the window without the button, and the pointer drags nothing after it.
// The second round begins with a double click: the second of two quick
// presses, which Win32 reports as a double click alone.
TEST_F(mouseTest, aDragReleasedOutsideTheWindowEndsAndIsSentOnce)
{
    startServer();
    startProgram();
    ASSERT_TRUE(firstFrameIs({}));

    // The left thigh: edge 13, servo d16, at position 90.
    const int edge = 13, port = 16;
    const cv::Point middle = edgeMiddle({}, edge);
    const cv::Point below(middle.x, 450);  // the window is 400 high
    std::vector<std::string> sends;
    int position = 90;
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "begun by a double click" : "begun by a press");
        pointAt(window, middle);
        figureState dragged = hovering(edge);
        dragged.positions[port] = position;
        ASSERT_TRUE(showsFrame(dragged));
        if (doubleClick) {
            pressLeftButton();  // a click on the limb, which changes nothing
            releaseLeftButton();
        }
        pressLeftButton();
        const int steps = doubleClick ? 1 : 2;
        for (int k = 1; k <= steps; k++) {
            pointAt(window, {middle.x + k, middle.y});
            dragged.positions[port] = ++position;
            ASSERT_TRUE(showsFrame(dragged)) << "after move " << k;
        }
        // Straight down out of the window, where x does not change: a move
        // passed on there steps nothing.
        pointAt(window, {middle.x + steps, below.y});
        releaseLeftButton();
        // Back in the window without the button, onto no line: the drag has
        // ended by then. A move after it hit-tests again (GTK merges moves
        // that come together, so it waits for the send).
        pointAt(window, emptySpot);
        sends.push_back(servoLine(port, position));
        ASSERT_TRUE(eventually([&] { return otherThanReadAll(linesSent()) == sends; }))
            << "sent: " << otherThanReadAll(linesSent()).size() << " lines";
        pointAt(window, {emptySpot.x - 30, emptySpot.y});
        figureState released;
        released.currentEdge = edge;
        released.positions[port] = position;
        EXPECT_TRUE(showsFrame(released));
        pointAt(window, {emptySpot.x - 60, emptySpot.y + 20});
        EXPECT_TRUE(keepsShowing(released, 0.3)) << "the pointer still drags the joint";
    }

    typeKey("q");
    EXPECT_TRUE(endsWithExitCode0());
    EXPECT_EQ(otherThanReadAll(linesSent()), sends);
    EXPECT_TRUE(sentWholeLines());
    EXPECT_EQ(output(), helpText + connectedLine);
}

}  // namespace
