// The mouse side of an edit: press, steps per move event, limits and wraps,
// release. Nothing here reaches the script server (the link is down).

#include <gtest/gtest.h>

#include "interaction/keyCommands.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"

namespace {

class MouseEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        enterStartState();
        clearScreenPoints();
        linkUp = false;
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

TEST_F(MouseEdit, ServoJointsStopAtTheirLimitsViewJointsWrap)
{
    // start stored angle, edge, direction of the move, stored angle after it
    const struct {
        int edge;
        int start;
        int dx;
        int expected;
    } cases[] = {
        {3, 88, +1, 89},     // joint 3: high limit 180, stored 90
        {3, 89, +1, 90},     //
        {3, 90, +1, 90},     // at the top: stays
        {3, 90, -1, 89},     //
        {2, -89, -1, -89},   // joint 2: low limit 1, stored -89
        {6, 0, +1, 0},       // joint 6: high limit 90, stored 0
        {31, 358, +1, 359},  // joint 24: stored 0 to 359
        {31, 359, +1, 0},    // wraps to the bottom
        {31, 0, -1, 359},    // wraps to the top
        {32, 359, +1, 0},    // joint 25
        {33, 0, -1, 359},    // joint 26
        {33, 1, -1, 0},
    };
    for (const auto& c : cases) {
        const int j = edgeJoint[c.edge];
        jointAngle[j] = c.start;
        activeEdge = c.edge;
        editActive = true;
        lastMouseX = 300;
        moveTo(300 + c.dx, 100);
        EXPECT_EQ(jointAngle[j], c.expected) << "edge " << c.edge << " from " << c.start << " by " << c.dx;
        EXPECT_TRUE(editActive);
        EXPECT_EQ(activeEdge, c.edge);
    }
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
