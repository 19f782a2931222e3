// The hover hit test against points placed by hand in screenPoints. Every
// other point lies far off at (-10000, -10000), so the lines that reach from a
// placed point towards it run up and to the left at about 45 degrees; the
// probes below stay clear of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "interactionFixture.h"

namespace {

class HitTest : public ::testing::Test {
protected:
    void SetUp() override { startUnlinkedWithoutPoints(); }
};

struct Probe {
    int x, y;
    int expected;
};

int hoverAt(int x, int y)
{
    // While idle a pointer move changes nothing but activeEdge and lastMouseX.
    onMouse(cv::EVENT_MOUSEMOVE, x, y, 0, nullptr);
    return activeEdge;
}

// Edge 31, from point 35 at (ax, ay) to point 36 at (bx, by), and where the
// pointer goes.
struct LineCase {
    double ax, ay, bx, by;
    Probe probe;
};

void expectHovers(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        placePoint(35, c.ax, c.ay);
        placePoint(36, c.bx, c.by);
        EXPECT_EQ(hoverAt(c.probe.x, c.probe.y), c.probe.expected)
            << "line (" << c.ax << ", " << c.ay << ") to (" << c.bx << ", " << c.by << "), pointer at " << c.probe.x
            << ", " << c.probe.y;
    }
}

TEST_F(HitTest, TruncatesTowardZeroWithSixPixelTolerance)
{
    // Edge 0 runs from point 1 to point 0: tested as (100, 200) to (300, 200).
    // Rounded, the ends would be (101, 201) and (301, 201), and every probe
    // below would go the other way.
    placePoint(1, 100.9, 200.9);
    placePoint(0, 300.9, 200.99);
    const Probe probes[] = {
        {200, 206, 0}, {200, 207, -1}, {200, 194, 0}, {200, 193, -1},
        {94, 200, 0},  {93, 200, -1},  {306, 200, 0}, {307, 200, -1},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(hoverAt(p.x, p.y), p.expected) << "at " << p.x << ", " << p.y;
}

TEST_F(HitTest, NegativeCoordinatesTruncateTowardZero)
{
    // A vertical line whose top end lies at y = -3.7: tested as -3, not -4.
    placePoint(1, 100, -3.7);
    placePoint(0, 100.5, -80.2);
    EXPECT_EQ(hoverAt(100, 3), 0);
    EXPECT_EQ(hoverAt(100, 4), -1);
}

TEST_F(HitTest, NearVerticalLinesMatchTheirWidenedBox)
{
    // Edge 31 from point 35 to point 36. Up to 6 pixels across, a line is
    // matched anywhere in its box widened by 6; at 7 the line test decides.
    expectHovers({
        {200, 300, 206, 100, {194, 94, 31}},
        {200, 300, 206, 100, {212, 306, 31}},
        {200, 300, 206, 100, {193, 94, -1}},
        {200, 300, 206, 100, {213, 306, -1}},
        {200, 300, 207, 100, {194, 94, -1}},
        {206, 300, 200, 100, {212, 94, 31}},
        {207, 300, 200, 100, {213, 94, -1}},
        {200, 300, 207, 100, {203, 214, 31}},
    });
}

TEST_F(HitTest, LineDistanceInSinglePrecisionInItsOrder)
{
    // Each pointer is exactly 6 pixels from its line. Only single precision
    // with the slope applied as (ay - ax * slope) + x * slope gives these
    // answers; doubles, or ay + (x - ax) * slope, give the opposite ones.
    expectHovers({
        {1, 100, 91, 152, {46, 120, -1}},
        {3, 0, 101, 54, {52, 33, 31}},
        {1, 100, 91, 152, {45, 131, 31}},
        {1, 100, 91, 152, {45, 132, -1}},
    });
}

TEST_F(HitTest, LowestNumberedMatchWinsOverTheNearest)
{
    // Edge 5 (points 4, 5) at y = 200, edge 31 (points 35, 36) at y = 204.
    placePoint(4, 100, 200);
    placePoint(5, 300, 200);
    placePoint(35, 100, 204);
    placePoint(36, 300, 204);
    EXPECT_EQ(hoverAt(200, 205), 5);  // 1 pixel from edge 31, 5 from edge 5
    EXPECT_EQ(hoverAt(200, 204), 5);
    EXPECT_EQ(hoverAt(200, 208), 31);
    EXPECT_EQ(hoverAt(200, 211), -1);
}

TEST_F(HitTest, EdgesWithoutAJointAreNeverHovered)
{
    // Edge 16 (points 24, 25) has no joint.
    placePoint(24, 100, 300);
    placePoint(25, 300, 300);
    EXPECT_EQ(hoverAt(200, 300), -1);
    int before[pointCount];
    std::copy(jointAngle, jointAngle + pointCount, before);
    pressAt(200, 300);
    EXPECT_FALSE(editActive);
    moveTo(250, 300);
    EXPECT_TRUE(std::equal(jointAngle, jointAngle + pointCount, before)) << "nothing can be dragged";

    // A line with a joint lying on it is found beyond it.
    placePoint(35, 100, 300);
    placePoint(36, 300, 300);
    EXPECT_EQ(hoverAt(200, 300), 31);
}

TEST_F(HitTest, EveryEventRunsItWhileIdleAndNoneWhileEditing)
{
    placePoint(1, 100, 200);
    placePoint(0, 300, 200);
    for (int event : {cv::EVENT_MOUSEMOVE, cv::EVENT_LBUTTONDOWN, cv::EVENT_RBUTTONDOWN, cv::EVENT_LBUTTONUP,
                      cv::EVENT_LBUTTONDBLCLK, cv::EVENT_MOUSEWHEEL}) {
        editActive = false;
        activeEdge = 5;
        onMouse(event, 200, 200, 0, nullptr);
        EXPECT_EQ(activeEdge, 0) << "event " << event;
        editActive = false;
        onMouse(event, 200, 300, 0, nullptr);
        EXPECT_EQ(activeEdge, -1) << "event " << event;
    }

    editActive = true;  // a drag, its button held
    activeEdge = 5;
    for (int event : {cv::EVENT_MOUSEMOVE, cv::EVENT_LBUTTONDOWN, cv::EVENT_RBUTTONDOWN, cv::EVENT_MOUSEWHEEL}) {
        onMouse(event, 200, 200, cv::EVENT_FLAG_LBUTTON, nullptr);
        EXPECT_EQ(activeEdge, 5) << "event " << event;
    }
}

}  // namespace
