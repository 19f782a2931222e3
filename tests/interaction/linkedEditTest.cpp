// Edits driven by the mouse and the keys on a rendered frame, with the link up
// to a recording server on 127.0.0.1:8080: what is sent, when, and how often.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interaction/keyCommands.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"
#include "recordingServer.h"

namespace {

using Lines = std::vector<std::string>;

class LinkedEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        enterStartState();
        server = std::make_unique<RecordingServer>("0");
        linkUp = true;
        connectLink();
        ASSERT_TRUE(linkUp);
        drawFrame();
    }
    void TearDown() override
    {
        closeLink();
        server.reset();
    }

    // Hovers the middle of edge e and draws a frame, so that e is current.
    cv::Point hoverEdge(int e)
    {
        const cv::Point middle = edgeMiddle(e);
        moveTo(middle.x, middle.y);
        EXPECT_EQ(activeEdge, e);
        drawFrame();
        return middle;
    }

    std::unique_ptr<RecordingServer> server;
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
    handleKey('\t');  // edge 1, joint 1, unchanged at position 90
    handleKey('\r');
    handleKey('\r');
    EXPECT_EQ(server->lines(), Lines{"Servo(d1,90)"});

    hoverEdge(10);  // joint 12
    handleKey('-');
    handleKey('-');
    handleKey(0x10000 | '\r');
    EXPECT_EQ(server->lines(), (Lines{"Servo(d1,90)", "Servo(d12,88)"}));

    hoverEdge(5);  // no edit: Enter sends nothing and keeps the hovered edge
    handleKey('\r');
    EXPECT_EQ(server->lines().size(), 2u);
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
    handleKey('~');   // ends the (unchanged) keyboard edit of joint 5, selects edge 4
    handleKey('\b');  // and so on for joint 4
    EXPECT_EQ(server->lines(), (Lines{"Servo(d5,118)", "Servo(d6,89)", "Servo(d5,118)", "Servo(d4,150)"}));
    EXPECT_EQ(currentEdge, 3);

    releaseAt(p.x, p.y);  // a click ends the keyboard edit of edge 3 (joint 3, position 180)
    EXPECT_EQ(server->lines().back(), "Servo(d3,180)");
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
    linkUp = false;
    handleKey('+');
    handleKey('c');
    EXPECT_TRUE(linkUp);
    EXPECT_TRUE(editActive);
    EXPECT_TRUE(keyboardSelect);
    EXPECT_EQ(activeEdge, 0);

    handleKey('\r');
    EXPECT_EQ(server->lines(), Lines{"Servo(d0,91)"}) << "sent on the new connection";
    EXPECT_EQ(server->connections(), 2);

    server.reset();
    handleKey('-');
    handleKey(0x100 | 'C');
    EXPECT_FALSE(linkUp);
    EXPECT_TRUE(editActive);
    EXPECT_EQ(jointAngle[0], 0);
}

}  // namespace
