// The mouse side of an edit: press, steps per move event, release (the
// limits and wraps of a step: jointStepTest.cpp). Nothing here reaches the
// script server (the link is down).

#include <gtest/gtest.h>

#include "interaction/keyCommands.h"
#include "interactionFixture.h"

namespace {

class MouseEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        startUnlinkedWithoutPoints();
        // Edge 0 (joint 0, stored 0) from (100, 200) to (300, 200).
        placePoint(1, 100, 200);
        placePoint(0, 300, 200);
    }
};

TEST_F(MouseEdit, PressBeginsAnEditOnlyOverAnEdge)
{
    moveTo(150, 50);
    pressAt(200, 50);
    EXPECT_FALSE(editActive);
    EXPECT_EQ(activeEdge, -1);

    pressAt(200, 200);
    EXPECT_TRUE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_EQ(activeEdge, 0);
    EXPECT_EQ(lastMouseX, 150) << "a press does not store x";
    EXPECT_EQ(jointAngle[0], 0) << "a press does not step";
}

TEST_F(MouseEdit, EachMoveEventStepsOneUnitByTheSignOfX)
{
    moveTo(150, 200);
    pressAt(200, 200);
    // The first move is compared with the last move before the press (150),
    // not with the press (200).
    const struct {
        int x, y;
        int angle;
    } moves[] = {
        {180, 200, 1},  // right of 150
        {180, 350, 1},  // vertical movement alone
        {180, 20, 1},   //
        {140, 20, 0},   // left, far off the line
        {180, 20, 1},   // 40 pixels in one event
        {179, 200, 0},  // one pixel
    };
    for (const auto& m : moves) {
        moveTo(m.x, m.y);
        EXPECT_EQ(jointAngle[0], m.angle) << "after the move to " << m.x << ", " << m.y;
        EXPECT_EQ(lastMouseX, m.x);
        EXPECT_EQ(activeEdge, 0) << "the edited edge stays";
    }
    for (int x = 180; x <= 219; x++)
        moveTo(x, 200);
    EXPECT_EQ(jointAngle[0], 40) << "40 events of one pixel";
}

TEST_F(MouseEdit, IdleMovesStoreXButStepNothing)
{
    moveTo(200, 200);
    moveTo(250, 200);
    moveTo(260, 90);
    EXPECT_EQ(jointAngle[0], 0);
    EXPECT_EQ(lastMouseX, 260);
    EXPECT_FALSE(editActive);
}

TEST_F(MouseEdit, ReleaseEndsTheEditAndKeepsTheEdge)
{
    pressAt(200, 200);
    moveTo(220, 350);
    releaseAt(220, 350);
    EXPECT_FALSE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_EQ(activeEdge, 0) << "kept until the next event's hit test";
    EXPECT_EQ(jointAngle[0], 1);

    moveTo(230, 350);
    EXPECT_EQ(activeEdge, -1);
    EXPECT_EQ(jointAngle[0], 1);
}

TEST_F(MouseEdit, ReleaseWithoutAnEditLeavesTheFlagsClear)
{
    releaseAt(200, 200);
    EXPECT_FALSE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_EQ(activeEdge, 0) << "the hit test ran";
}

TEST_F(MouseEdit, KeyboardEditFollowsPointerMovesAndEndsOnAClick)
{
    currentEdge = 5;  // joint 5, stored 30
    moveTo(100, 380);
    handleKey('+');
    ASSERT_TRUE(editActive);
    ASSERT_TRUE(keyboardSelect);
    ASSERT_EQ(activeEdge, 5);
    EXPECT_EQ(jointAngle[5], 31);

    moveTo(110, 380);  // no button held
    moveTo(120, 200);  // over edge 0: the edge does not change
    EXPECT_EQ(jointAngle[5], 33);
    EXPECT_EQ(jointAngle[0], 0);

    pressAt(200, 200);  // no hit test, nothing changes
    EXPECT_TRUE(editActive);
    EXPECT_TRUE(keyboardSelect);
    EXPECT_EQ(activeEdge, 5);
    EXPECT_EQ(lastMouseX, 120);

    releaseAt(200, 200);
    EXPECT_FALSE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_EQ(activeEdge, 5);
    EXPECT_EQ(jointAngle[5], 33);
}

// The button comes up where the window gets no word of it: the first move
// that reports no button held ends the edit as the release would have, and
// steps nothing; from then on the pointer only hovers.
TEST_F(MouseEdit, AMoveWithoutTheButtonEndsALostDrag)
{
    moveTo(190, 200);
    pressAt(200, 200);
    moveTo(210, 200);
    moveTo(220, 200);
    ASSERT_EQ(jointAngle[0], 2);
    releaseUnseen();
    moveTo(230, 380);
    EXPECT_FALSE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_EQ(jointAngle[0], 2) << "the move that ended the drag stepped";
    EXPECT_EQ(lastMouseX, 230);
    EXPECT_EQ(activeEdge, 0) << "kept, as after a release, until the next event's hit test";
    moveTo(240, 200);
    moveTo(250, 200);
    EXPECT_EQ(jointAngle[0], 2);
    EXPECT_EQ(activeEdge, 0) << "hovered";
    EXPECT_FALSE(editActive);
}

// A quick second press may come as a double click, with or without a press
// beside it (each backend's way: mouseEvents/): it begins a drag all the
// same, and a press during that drag changes nothing.
TEST_F(MouseEdit, ADoubleClickBeginsADragLikeAPress)
{
    moveTo(190, 200);
    onMouse(cv::EVENT_LBUTTONDBLCLK, 200, 200, cv::EVENT_FLAG_LBUTTON, nullptr);
    leftButtonHeld = true;
    EXPECT_TRUE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_EQ(activeEdge, 0);
    moveTo(195, 200);
    EXPECT_EQ(jointAngle[0], 1);
    onMouse(cv::EVENT_LBUTTONDBLCLK, 250, 380, cv::EVENT_FLAG_LBUTTON, nullptr);
    moveTo(196, 380);
    EXPECT_EQ(jointAngle[0], 2) << "the double click during the drag began nothing new";
    releaseAt(196, 380);
    EXPECT_FALSE(editActive);

    onMouse(cv::EVENT_LBUTTONDBLCLK, 200, 50, 0, nullptr);
    EXPECT_FALSE(editActive) << "a double click off the figure begins nothing";
}

TEST_F(MouseEdit, PressDuringAMouseEditChangesNothing)
{
    moveTo(200, 200);
    pressAt(200, 200);
    moveTo(150, 380);
    pressAt(400, 380);
    EXPECT_TRUE(editActive);
    EXPECT_FALSE(keyboardSelect);
    EXPECT_EQ(activeEdge, 0);
    EXPECT_EQ(lastMouseX, 150);
    EXPECT_EQ(jointAngle[0], -1);
}

}  // namespace
