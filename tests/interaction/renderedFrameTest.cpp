// The mouse and the keys against the figure as the renderer draws it in its
// start pose: the hit test on real screenPoints, and currentEdge following
// the hovered line through the label pass.

#include <gtest/gtest.h>

#include "interaction/keyCommands.h"
#include "interactionFixture.h"
#include "link/scriptLink.h"

namespace {

class RenderedFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        enterStartState();
        linkUp = false;
        drawFrame();
    }
};

int hoverAt(int x, int y)
{
    moveTo(x, y);
    return activeEdge;
}

TEST_F(RenderedFrame, EveryLimbIsFoundAtItsMiddle)
{
    for (int e = 0; e < edgeCount; e++) {
        if (edgeJoint[e] == -1)
            continue;
        const cv::Point middle = edgeMiddle(e);
        // Edge 33's middle lies 5 pixels above edge 31, which comes first.
        const int expected = e == 33 ? 31 : e;
        EXPECT_EQ(hoverAt(middle.x, middle.y), expected) << "edge " << e;
    }
    // Edge 33 is still found where it runs clear of edge 31.
    const cv::Point tip = pixelOf(edgeEnds[33][1]);
    EXPECT_EQ(hoverAt(tip.x - 3, tip.y + 1), 33);
}

TEST_F(RenderedFrame, HitTestOnTheDrawnPoints)
{
    // The left forearm, edge 8, runs from (145.687, 198.497) to
    // (144.931, 248.926): it is tested as x 145 and 144, where rounding would
    // give 146 and 145. The right arm's edge 5 stands at x = 296.34.
    ASSERT_NEAR(screenPoints.at<double>(7, 0), 145.687, 0.001);
    ASSERT_NEAR(screenPoints.at<double>(8, 0), 144.931, 0.001);
    const struct {
        int x, y;
        int expected;
    } probes[] = {
        {151, 230, 8},  {152, 230, -1}, {138, 230, 8},  {137, 230, -1}, {302, 223, 5},
        {303, 223, -1}, {290, 223, 5},  {289, 223, -1}, {220, 130, -1},  // the top of the head, edge 16: no joint
        {255, 95, -1},                                                   // the neck, edge 25: no joint
        {500, 380, -1},                                                  // open floor
    };
    for (const auto& p : probes)
        EXPECT_EQ(hoverAt(p.x, p.y), p.expected) << "at " << p.x << ", " << p.y;
}

TEST_F(RenderedFrame, HoveredEdgeBecomesCurrentAndStaysSoForTheKeys)
{
    EXPECT_EQ(hoverAt(302, 223), 5);
    drawFrame();
    EXPECT_EQ(currentEdge, 5);

    EXPECT_EQ(hoverAt(500, 380), -1);
    drawFrame();
    EXPECT_EQ(currentEdge, 5) << "the last hovered edge stays current";

    handleKey('+');
    EXPECT_EQ(jointAngle[5], 31);
    EXPECT_EQ(activeEdge, 5);
    EXPECT_TRUE(keyboardSelect);
    drawFrame();
    EXPECT_EQ(currentEdge, 5);
}

TEST_F(RenderedFrame, DragOffTheLineKeepsEditingTheSameJoint)
{
    const cv::Point a = pixelOf(4);
    const cv::Point b = pixelOf(5);
    const cv::Point middle((a.x + b.x) / 2, (a.y + b.y) / 2);
    moveTo(middle.x - 1, middle.y);
    pressAt(middle.x, middle.y);
    ASSERT_TRUE(editActive);
    ASSERT_EQ(activeEdge, 5);
    drawFrame();
    for (int step = 1; step <= 30; step++) {
        moveTo(middle.x - 1 + step * 4, middle.y + step * 5);  // right and down, far off the line
        drawFrame();
    }
    EXPECT_EQ(jointAngle[5], 60);
    EXPECT_EQ(activeEdge, 5);
    EXPECT_EQ(currentEdge, 5);
    EXPECT_NE(pixelOf(6), b) << "the forearm has turned on the screen";
    releaseAt(500, 380);
    EXPECT_FALSE(editActive);
}

}  // namespace
