#include "view/floorGrid.h"

#include "view/canvas.h"
#include "view/projection.h"

cv::Mat floorGridPoints;
cv::Mat floorGridScreen;
cv::Mat gridStep;
cv::Mat gridCanvas;
bool gridShown = true;

namespace {

// 17 columns of x (100 to 500) by 15 rows of depth (-150 to 200), 25 apart,
// on the floor plane y = 250.
constexpr int gridXCount = 17;
constexpr int gridZCount = 15;
constexpr int gridPointCount = gridXCount * gridZCount;
constexpr double gridSpacing = 25;
constexpr double gridFirstX = 100;
constexpr double gridFirstZ = -150;
constexpr double floorY = 250;

const cv::Vec3b gridColour(128, 128, 128);

}  // namespace

void buildFloorGrid()
{
    floorGridPoints = cv::Mat::zeros(gridPointCount, 3, CV_64F);
    for (int r = 0; r < gridPointCount; r++) {
        double* p = floorGridPoints.ptr<double>(r);
        p[0] = gridFirstX + gridSpacing * (r / gridZCount);
        p[1] = floorY;
        p[2] = gridFirstZ + gridSpacing * (r % gridZCount);
    }
    floorGridScreen = cv::Mat::zeros(gridPointCount, 2, CV_64F);
    gridStep = (cv::Mat_<double>(1, 3) << 0, -1, 0);
    projectOblique(floorGridPoints, viewOffset, gridPointCount, floorGridScreen);
    renderFloorGrid(floorGridScreen, gridCanvas);
}

void renderFloorGrid(const cv::Mat& gridPoints, cv::Mat& canvas)
{
    // Reuses the canvas's buffer when it already has this size and type.
    canvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
    for (int r = 0; r < gridPointCount; r++) {
        const double* p = gridPoints.ptr<double>(r);
        const double x = p[0];
        const double y = p[1];
        // Strict bounds one short of the size keep every rounded pixel inside;
        // a NaN fails them and is skipped.
        if (x > 0 && x < canvasWidth - 1 && y > 0 && y < canvasHeight - 1)
            canvas.at<cv::Vec3b>(cvRound(y), cvRound(x)) = gridColour;
    }
}

void toggleFloorGrid()
{
    gridShown = !gridShown;
}

void moveFloorGrid(bool up)
{
    const double* step = gridStep.ptr<double>(0);
    for (int r = 0; r < gridPointCount; r++) {
        double* p = floorGridPoints.ptr<double>(r);
        for (int c = 0; c < 3; c++)
            p[c] = up ? p[c] + step[c] : p[c] - step[c];
    }
    projectOblique(floorGridPoints, viewOffset, gridPointCount, floorGridScreen);
    renderFloorGrid(floorGridScreen, gridCanvas);
}

void releaseFloorGrid()
{
    floorGridPoints.release();
    floorGridScreen.release();
    gridStep.release();
    gridCanvas.release();
}
