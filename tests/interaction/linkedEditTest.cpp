// Edits driven by the mouse and the keys on a rendered frame, with the link up
// to a recording server on 127.0.0.1:8080: what is sent, when, and how often.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interaction/framePass.h"
#include "interaction/keyCommands.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"
#include "linkedFixture.h"
#include "recordingServer.h"
#include "tests/support/simulatorProcess.h"

namespace {

using Lines = std::vector<std::string>;

class LinkedEdit : public LinkedToRecorder {
protected:
    // Hovers the middle of edge e and draws a frame, so that e is current.
    cv::Point hoverEdge(int e)
    {
        const cv::Point middle = edgeMiddle(e);
        moveTo(middle.x, middle.y);
        EXPECT_EQ(activeEdge, e);
        drawFrame();
        return middle;
    }

    // The lines received, once there are count of them: an exchange on a
    // new connection may end before the server has taken it from its queue
    // (the old one still being served), and the line then arrives late.
    Lines linesOnceThere(std::size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server->lines().size() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return server->lines();
    }
};

TEST_F(LinkedEdit, MouseDragSendsOnceOnRelease)
{
    const cv::Point p = hoverEdge(13);  // the left thigh: joint 16, position 90
    pressAt(p.x, p.y);
    for (int x = p.x + 1; x <= p.x + 3; x++) {
        moveTo(x, p.y + 40);
        drawFrame();
    }
    EXPECT_EQ(server->lines(), Lines{}) << "nothing is sent before the release";
    releaseAt(p.x + 3, p.y + 40);
    EXPECT_EQ(server->lines(), Lines{"Servo(d16,93)"});
    EXPECT_FALSE(editActive);

    releaseAt(p.x + 3, p.y + 40);
    pressAt(500, 380);
    releaseAt(500, 380);
    hoverEdge(5);
    releaseAt(p.x, p.y);
    EXPECT_EQ(server->lines(), Lines{"Servo(d16,93)"}) << "a release without an edit sends nothing";
}

TEST_F(LinkedEdit, ClickEndsAKeyboardEditAndSendsIt)
{
    moveTo(500, 380);
    handleKey('+');  // edge 0, joint 0: position 91
    moveTo(510, 380);
    pressAt(510, 380);
    EXPECT_EQ(server->lines(), Lines{});
    releaseAt(510, 380);
    EXPECT_EQ(server->lines(), Lines{"Servo(d0,92)"});
    EXPECT_FALSE(editActive);
    EXPECT_FALSE(keyboardSelect);
}

TEST_F(LinkedEdit, EnterSendsTheEditedJointOnce)
{
    hoverEdge(10);  // joint 12
    handleKey('-');
    handleKey('-');
    handleKey(0x10000 | '\r');
    handleKey('\r');
    EXPECT_EQ(server->lines(), Lines{"Servo(d12,88)"});

    hoverEdge(5);  // no edit: Enter sends nothing and keeps the hovered edge
    handleKey('\r');
    EXPECT_EQ(server->lines().size(), 1u);
    EXPECT_EQ(activeEdge, 5);
}

TEST_F(LinkedEdit, SelectionKeysSendTheEditBeforeMoving)
{
    const cv::Point p = hoverEdge(5);
    pressAt(p.x, p.y);
    moveTo(p.x - 1, p.y);
    moveTo(p.x - 2, p.y);
    handleKey('\t');  // ends the mouse edit of joint 5 at position 118
    EXPECT_EQ(server->lines(), Lines{"Servo(d5,118)"});
    EXPECT_EQ(currentEdge, 6);
    EXPECT_TRUE(keyboardSelect);

    handleKey('+');   // joint 6 is at its top, 90: nothing changes
    handleKey('-');   // 89
    handleKey('`');   // ends the keyboard edit of joint 6, selects edge 5
    handleKey('~');   // ends the unchanged keyboard edit of joint 5 unsent, selects edge 4
    handleKey('\b');  // and so on for joint 4
    EXPECT_EQ(server->lines(), (Lines{"Servo(d5,118)", "Servo(d6,89)"}));
    EXPECT_EQ(currentEdge, 3);

    handleKey('-');       // joint 3, position 179
    releaseAt(p.x, p.y);  // a click ends the keyboard edit of edge 3
    EXPECT_EQ(server->lines(), (Lines{"Servo(d5,118)", "Servo(d6,89)", "Servo(d3,179)"}));
    EXPECT_FALSE(editActive);
}

TEST_F(LinkedEdit, PlusRightAfterAPressKeepsTheMouseEdit)
{
    // Press, move and + all within one key wait: no frame has made the
    // pressed edge current yet, so currentEdge is still 0.
    const cv::Point p = edgeMiddle(13);
    moveTo(p.x, p.y);
    pressAt(p.x, p.y);
    moveTo(p.x + 1, p.y);
    ASSERT_EQ(currentEdge, 0);
    handleKey('+');
    EXPECT_EQ(jointAngle[16], 2);
    EXPECT_EQ(jointAngle[0], 0);
    EXPECT_EQ(activeEdge, 13);
    EXPECT_EQ(currentEdge, 13);
    EXPECT_TRUE(keyboardSelect);
    handleKey('\r');
    EXPECT_EQ(server->lines(), Lines{"Servo(d16,92)"});
}

TEST_F(LinkedEdit, SelectionWithoutAnEditSendsNothing)
{
    hoverEdge(0);
    handleKey('\t');
    EXPECT_EQ(server->lines(), Lines{});
    EXPECT_TRUE(editActive);
    moveTo(lastMouseX + 5, 10);  // the selected joint follows the pointer
    EXPECT_EQ(jointAngle[1], 1);
}

// The edits from their beginning to their commit, on a frame drawn at the
// start: what reaches the server. An edit sends its joint once when it ends
// away from where it began, and nothing when it ends where it began, however
// it got there: so a click, or a key pressed to read a label, never drives a
// servo back to a position the robot has since left.
struct EditCase {
    const char* name;
    std::function<void()> edit;
    Lines sent;
    int connections;  // that the server had accepted when the last line came
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

// The left thigh (edge 13, joint 16 at position 90): pressed at its middle.
cv::Point pressThigh()
{
    const cv::Point p = edgeMiddle(13);
    moveTo(p.x, p.y);
    pressAt(p.x, p.y);
    return p;
}

const EditCase editCases[] = {
    {"TabTab", [] { handleKey('\t'), handleKey('\t'); }, {}, 1},
    {"TabEnter", [] { handleKey('\t'), handleKey('\r'); }, {}, 1},
    {"TabClick", [] { handleKey('\t'), pressAt(500, 380), releaseAt(500, 380); }, {}, 1},
    {"ClickWithoutMove", [] { pressThigh(), releaseAt(500, 380); }, {}, 1},
    {"PlusThenMinus", [] { handleKey('+'), handleKey('-'), handleKey('\r'); }, {}, 1},
    {"DragRightThenBack",
     [] {
         const cv::Point p = pressThigh();
         moveTo(p.x + 1, p.y), moveTo(p.x + 2, p.y), moveTo(p.x + 1, p.y), moveTo(p.x, p.y), releaseAt(p.x, p.y);
     },
     {},
     1},
    {"DragRight",
     [] {
         const cv::Point p = pressThigh();
         moveTo(p.x + 1, p.y), moveTo(p.x + 2, p.y), releaseAt(p.x + 2, p.y);
     },
     {"Servo(d16,92)"},
     1},
    {"PlusThenEnter", [] { handleKey('+'), handleKey('\r'); }, {"Servo(d0,91)"}, 1},
    {"TabMinusTab", [] { handleKey('\t'), handleKey('-'), handleKey('\t'); }, {"Servo(d1,89)"}, 1},
    // Enter ends the drag and sends it; the release after it finds no edit.
    {"EnterDuringADragThenTheRelease",
     [] {
         const cv::Point p = pressThigh();
         moveTo(p.x + 1, p.y), handleKey('\r'), moveTo(p.x + 2, p.y), releaseAt(p.x + 2, p.y);
     },
     {"Servo(d16,91)"},
     1},
    // C leaves the drag as it is; the release sends it on the new connection.
    {"ReconnectDuringAHeldDrag",
     [] {
         const cv::Point p = pressThigh();
         moveTo(p.x + 1, p.y), handleKey('c'), moveTo(p.x + 2, p.y), releaseAt(p.x + 2, p.y);
     },
     {"Servo(d16,92)"},
     2},
    // The release came where the window did not see it: the next move ends
    // the drag and sends it, once.
    {"DragWhoseReleaseIsLost",
     [] {
         const cv::Point p = pressThigh();
         moveTo(p.x + 1, p.y), releaseUnseen(), moveTo(p.x + 5, p.y), moveTo(p.x + 9, p.y), releaseAt(p.x, p.y);
     },
     {"Servo(d16,91)"},
     1},
    // The second of two quick drags begins with a double click.
    {"DoubleClickThenDrag",
     [] {
         const cv::Point p = pressThigh();
         releaseAt(p.x, p.y);
         onMouse(cv::EVENT_LBUTTONDBLCLK, p.x, p.y, cv::EVENT_FLAG_LBUTTON, nullptr);
         leftButtonHeld = true;
         moveTo(p.x + 1, p.y), releaseAt(p.x + 1, p.y);
     },
     {"Servo(d16,91)"},
     1},
};

class LinkedEditCase : public LinkedEdit, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LinkedEditCase, SendsOnlyWhatChanged)
{
    GetParam().edit();
    EXPECT_FALSE(editActive && !keyboardSelect) << "a mouse edit is still going on";
    EXPECT_EQ(linesOnceThere(GetParam().sent.size()), GetParam().sent);
    if (!GetParam().sent.empty()) {
        EXPECT_EQ(server->connections(), GetParam().connections) << "the connection the line came on";
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, LinkedEditCase, ::testing::ValuesIn(editCases),
                         [](const ::testing::TestParamInfo<EditCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST_F(LinkedEdit, QuitSendsNothing)
{
    const cv::Point p = hoverEdge(5);
    pressAt(p.x, p.y);
    moveTo(p.x + 1, p.y);
    EXPECT_TRUE(handleKey(0x100 | 'q'));
    handleKey('+');  // now a keyboard edit
    EXPECT_TRUE(handleKey('Q'));
    EXPECT_TRUE(handleKey(escapeKey));
    EXPECT_EQ(server->lines(), Lines{});
}

TEST_F(LinkedEdit, LimitsAndViewRotationSendNothing)
{
    currentEdge = 3;  // joint 3 at its top
    handleKey('+');
    handleKey('\r');
    EXPECT_FALSE(editActive);

    // Keyboard and mouse edits of the axis indicator turn the view only; the
    // selection keys end the edits of 33 and 32 on their way to 31.
    currentEdge = 0;
    handleKey('\b');
    handleKey('\b');
    handleKey('\b');
    EXPECT_EQ(currentEdge, 31);
    handleKey('+');
    handleKey('\r');
    hoverEdge(32);
    const cv::Point p = pixelOf(edgeEnds[32][1]);
    pressAt(p.x, p.y - 3);
    moveTo(lastMouseX - 1, 0);
    releaseAt(0, 0);
    EXPECT_EQ(jointAngle[24], 1);
    EXPECT_EQ(jointAngle[25], 359);
    EXPECT_EQ(server->lines(), Lines{});
}

TEST_F(LinkedEdit, AnErrorAnswerStillEndsTheEdit)
{
    server->setAnswer("Error: no such port");
    handleKey('-');
    handleKey('\r');
    EXPECT_EQ(server->lines(), Lines{"Servo(d0,89)"});
    EXPECT_FALSE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_FALSE(linkUp);
    EXPECT_EQ(jointAngle[0], -1) << "the figure keeps the edit";

    handleKey('-');
    handleKey('\r');
    EXPECT_EQ(server->lines(), Lines{"Servo(d0,89)"}) << "nothing more while the link is down";
}

TEST_F(LinkedEdit, ReconnectKeyConnectsAgainAndLeavesTheEdit)
{
    linkUp = false;  // as after an error answer
    handleKey('+');
    handleKey('c');
    EXPECT_TRUE(linkUp);
    EXPECT_TRUE(editActive);
    EXPECT_TRUE(keyboardSelect);
    EXPECT_EQ(activeEdge, 0);

    handleKey('\r');
    EXPECT_EQ(linesOnceThere(1), Lines{"Servo(d0,91)"}) << "sent on the new connection";
    EXPECT_EQ(server->connections(), 2);

    server.reset();
    handleKey('-');
    handleKey(0x100 | 'C');
    EXPECT_FALSE(linkUp);
    EXPECT_TRUE(editActive);
    EXPECT_EQ(jointAngle[0], 0);
}

// A robot that moves by itself (the simulator with --move sweeps d0, d3, d7
// and d13) while the user selects limbs to read their labels: Tab onto the
// swept d3 and on again, a few frames apart, and Enter. Nothing is sent:
// the selections changed no position, and a Servo command would drive d3
// back to where it was when it was selected.
TEST(RobotMovingUnderASelection, TabTwiceSendsNothing)
{
    enterStartState();
    FILE* simulator = startSimulator(SIMULATOR_PATH, "--move");
    ASSERT_NE(simulator, nullptr) << "the simulator did not start";
    connectLink();
    ASSERT_TRUE(linkUp);
    for (int i = 0; i < 5; i++)
        framePass();
    ASSERT_EQ(currentEdge, 0);
    for (const int key : {'\t', '\t', '\t', '\t', '\r'}) {  // edges 1, 2, 3 (d3), 4; Enter
        handleKey(key);
        for (int i = 0; i < 5; i++)
            framePass();
    }
    EXPECT_EQ(currentEdge, 4);
    EXPECT_FALSE(editActive);
    closeLink();
    int status;
    const std::string received = finishSimulator(simulator, status);
    EXPECT_NE(received.find("GetServo(d3)"), std::string::npos) << "the robot was read";
    std::istringstream lines(received);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.rfind("Servo(", 0), 0u) << "sent: " << line;
}

}  // namespace
