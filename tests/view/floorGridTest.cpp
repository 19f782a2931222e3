/*
 * Checks the floor grid through its shared state: the lattice points, their screen positions and
 * the drawn canvas. The fixture rebuilds the grid before each test; the tests then move, hide or
 * render it and compare the canvas with one that expectedGrid works out from the projection
 * formula alone. Coordinates are compared for exact equality, so the constants and the order of
 * operations matter to the last bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tools/support/pixelDifference.h"
#include "view/canvas.h"
#include "view/floorGrid.h"
#include "view/projection.h"

namespace {

// Cosine and sine of -30 degrees as doubles. s lies just above -0.5, which decides a bound at the
// 220th move up.
const double c = 0.8660254037844387;
const double s = -0.49999999999999994;
const cv::Vec3b gridGrey(128, 128, 128);

int greyPixels(const cv::Mat& image)
{
    // A grey pixel has three nonzero channel bytes, hence the division; it holds only for an image
    // of black and grey.
    return cv::countNonZero(image.reshape(1)) / 3;
}

// The grid as it should look once it has been moved down dy pixels (up when
// negative): one grey pixel per point strictly inside (0, 549) x (0, 399),
// at the nearest pixel with halves to even.
cv::Mat expectedGrid(int dy)
{
    cv::Mat image = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
    // 17 values of x times 15 of z give the 255 points.
    for (double x = 100; x <= 500; x += 25)
        for (double z = -150; z <= 200; z += 25) {
            const double px = z * c + (x - 70);
            const double py = z * s + (250.0 + dy + 70);
            // The bounds are tested before rounding: px 548.75 passes and lands in column 549, px
            // 549 does not pass.
            if (px > 0 && px < 549 && py > 0 && py < 399)
                image.at<cv::Vec3b>(int(std::nearbyint(py)), int(std::nearbyint(px))) = gridGrey;
        }
    return image;
}

class floorGrid : public ::testing::Test {
protected:
    // Moves and toggles change globals, so without this a test would start from where the last one
    // left the grid.
    void SetUp() override
    {
        gridCanvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
        gridShown = true;
        buildFloorGrid();
    }

    static void move(int times, bool up)
    {
        for (int i = 0; i < times; i++)
            moveFloorGrid(up);
    }
};

TEST_F(floorGrid, buildsTheLatticeOnTheFloorPlane)
{
    ASSERT_EQ(floorGridPoints.size(), cv::Size(3, 255));
    ASSERT_EQ(floorGridScreen.size(), cv::Size(2, 255));
    // Depth runs fastest: row 17 has x = 100 + 25 * 1 = 125 and z = -150 + 25 * 2 = -100.
    for (int r = 0; r < 255; r++) {
        const double* p = floorGridPoints.ptr<double>(r);
        EXPECT_EQ(p[0], 100 + 25 * (r / 15)) << "row " << r;
        EXPECT_EQ(p[1], 250) << "row " << r;
        EXPECT_EQ(p[2], -150 + 25 * (r % 15)) << "row " << r;
        const double* q = floorGridScreen.ptr<double>(r);
        EXPECT_EQ(q[0], p[2] * c + (p[0] - 70)) << "row " << r;
        EXPECT_EQ(q[1], p[2] * s + (p[1] + 70)) << "row " << r;
    }
    // y grows downwards, so a step of -1 is one pixel up.
    EXPECT_EQ(cv::countNonZero(gridStep != (cv::Mat_<double>(1, 3) << 0, -1, 0)), 0);
    EXPECT_EQ(gridStep.size(), cv::Size(3, 1));
}

TEST_F(floorGrid, startDrawsTwoHundredThirtyFivePointsRoundingHalvesToEven)
{
    // Of the 255 points, 14 at the near depths fall off the left edge and 6 at the far depths off
    // the right, which leaves 235.
    EXPECT_EQ(greyPixels(gridCanvas), 235);
    EXPECT_EQ(differingPixels(gridCanvas, expectedGrid(0)), 0);

    // The column x = 300, which is inside the window at every depth: half
    // rows (382.5, 357.5, ...) go to the even neighbour.
    const int rows[15] = {395, 382, 370, 358, 345, 332, 320, 308, 295, 282, 270, 258, 245, 232, 220};
    // Row k lies at y = 395 - 12.5 * k, a half for each odd k. The pixels above and below must be
    // black, which catches 382.5 drawn at 383 instead of 382.
    for (int k = 0; k < 15; k++) {
        const int column = int(std::nearbyint((-150 + 25 * k) * c + 230));
        EXPECT_EQ(gridCanvas.at<cv::Vec3b>(rows[k], column), gridGrey) << "depth row " << k;
        EXPECT_EQ(gridCanvas.at<cv::Vec3b>(rows[k] + 1, column), cv::Vec3b(0, 0, 0)) << "depth row " << k;
        EXPECT_EQ(gridCanvas.at<cv::Vec3b>(rows[k] - 1, column), cv::Vec3b(0, 0, 0)) << "depth row " << k;
    }
}

struct BoundsCase {
    double x, y;
    std::optional<cv::Point> pixel;  // where it is drawn, or not at all
};

// 0 is out, yet 0.25 is in and rounds to column 0. NaN fails both comparisons of a range check, so
// such a point is not drawn.
const BoundsCase boundsCases[] = {
    {0, 10, {}},
    {0.25, 10, cv::Point(0, 10)},
    {-0.25, 10, {}},
    {548.75, 10, cv::Point(549, 10)},
    {548.5, 10, cv::Point(548, 10)},
    {549, 10, {}},
    {549.25, 10, {}},
    {10, 0, {}},
    {10, 0.25, cv::Point(10, 0)},
    {10, -0.25, {}},
    {10, 398.75, cv::Point(10, 399)},
    {10, 397.5, cv::Point(10, 398)},
    {10, 399, {}},
    {10, 399.25, {}},
    {11.5, 12.5, cv::Point(12, 12)},
    {std::nan(""), 10, {}},
    {10, std::nan(""), {}},
};

TEST_F(floorGrid, drawsOnlyPointsStrictlyInsideTheBounds)
{
    for (const BoundsCase& k : boundsCases) {
        // The other 254 points are NaN and leave no pixel, so only row 100 can draw.
        cv::Mat points(255, 2, CV_64F, cv::Scalar(std::nan("")));
        points.at<double>(100, 0) = k.x;
        points.at<double>(100, 1) = k.y;
        // White at first, so that a pixel left uncleared shows as a difference.
        cv::Mat canvas(canvasHeight, canvasWidth, CV_8UC3, cv::Scalar(255, 255, 255));
        renderFloorGrid(points, canvas);
        cv::Mat expected = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
        if (k.pixel)
            expected.at<cv::Vec3b>(*k.pixel) = gridGrey;
        EXPECT_EQ(differingPixels(canvas, expected), 0) << "point (" << k.x << ", " << k.y << ")";
    }
}

TEST_F(floorGrid, renderingReplacesTheCanvasWithAFreshImage)
{
    cv::Mat canvas(canvasHeight, canvasWidth, CV_8UC3, cv::Scalar(255, 255, 255));
    const uchar* data = canvas.data;
    renderFloorGrid(floorGridScreen, canvas);
    EXPECT_EQ(canvas.data, data);
    EXPECT_EQ(differingPixels(canvas, expectedGrid(0)), 0);

    // A canvas of another size and type must come out as the full colour image too.
    cv::Mat small(10, 10, CV_8UC1, cv::Scalar(255));
    renderFloorGrid(floorGridScreen, small);
    EXPECT_EQ(differingPixels(small, expectedGrid(0)), 0);
}

TEST_F(floorGrid, frontRowLeavesAfterTheFourthMoveDown)
{
    const uchar* screenData = floorGridScreen.data;
    const uchar* canvasData = gridCanvas.data;
    // The front row starts at y = 75 + 320 = 395. Three moves bring it to 398, still inside, and
    // the fourth to 399, which is out.
    move(3, false);
    EXPECT_EQ(floorGridScreen.at<double>(165, 1), 398.0);  // (300, 253, -150)
    EXPECT_EQ(cv::countNonZero(gridCanvas.row(398).reshape(1)) / 3, 13);
    EXPECT_EQ(differingPixels(gridCanvas, expectedGrid(3)), 0);
    move(1, false);
    EXPECT_EQ(floorGridScreen.at<double>(165, 1), 399.0);
    EXPECT_EQ(cv::countNonZero(gridCanvas.rowRange(398, 400).reshape(1)), 0);
    EXPECT_EQ(differingPixels(gridCanvas, expectedGrid(4)), 0);
    // The moves must write into the buffers they found.
    EXPECT_EQ(floorGridScreen.data, screenData);
    EXPECT_EQ(gridCanvas.data, canvasData);
}

TEST_F(floorGrid, backRowIsDrawnInRowZeroUntilTheTwoHundredTwentyFirstMoveUp)
{
    // The back row starts at y = 320 - 100 = 220, so 219 moves leave it in row 1.
    move(219, true);
    EXPECT_EQ(cv::countNonZero(gridCanvas.row(1).reshape(1)) / 3, 14);
    move(1, true);
    // 200 * s falls just short of -100, so y stays a hair above 0 and passes the strict bound.
    // With s = -0.5 it would be 0 and the row would vanish one move earlier.
    EXPECT_EQ(floorGridScreen.at<double>(14, 1), 1.4210854715202004e-14);  // (100, 30, 200)
    EXPECT_EQ(cv::countNonZero(gridCanvas.row(1).reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(gridCanvas.row(0).reshape(1)) / 3, 14);
    EXPECT_EQ(differingPixels(gridCanvas, expectedGrid(-220)), 0);
    move(1, true);
    EXPECT_EQ(cv::countNonZero(gridCanvas.row(0).reshape(1)), 0);
    EXPECT_EQ(differingPixels(gridCanvas, expectedGrid(-221)), 0);
}

TEST_F(floorGrid, moveDownThenUpRestoresEveryPointExactly)
{
    const cv::Mat points = floorGridPoints.clone();
    const cv::Mat screen = floorGridScreen.clone();
    const cv::Mat canvas = gridCanvas.clone();
    // y holds whole numbers, so adding and taking away 1 is exact. The second round relies on the
    // first having restored the grid.
    for (bool upFirst : {false, true}) {
        moveFloorGrid(upFirst);
        EXPECT_GT(differingPixels(gridCanvas, canvas), 0);
        moveFloorGrid(!upFirst);
        EXPECT_EQ(cv::norm(floorGridPoints, points, cv::NORM_INF), 0);
        EXPECT_EQ(cv::norm(floorGridScreen, screen, cv::NORM_INF), 0);
        EXPECT_EQ(differingPixels(gridCanvas, canvas), 0);
    }
}

TEST_F(floorGrid, toggleOnlyFlipsTheFlagAndMovesWorkWhileHidden)
{
    const cv::Mat canvas = gridCanvas.clone();
    toggleFloorGrid();
    EXPECT_FALSE(gridShown);
    EXPECT_EQ(differingPixels(gridCanvas, canvas), 0);
    // The hidden grid is still redrawn, so showing it again needs only the flag.
    moveFloorGrid(false);
    EXPECT_EQ(differingPixels(gridCanvas, expectedGrid(1)), 0);
    toggleFloorGrid();
    EXPECT_TRUE(gridShown);
    EXPECT_EQ(differingPixels(gridCanvas, expectedGrid(1)), 0);
}

}  // namespace
