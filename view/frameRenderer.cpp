#include "view/frameRenderer.h"

#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "figure/figureTables.h"
#include "interaction/interactionState.h"
#include "view/canvas.h"
#include "view/floorGrid.h"
#include "view/projection.h"

cv::Mat frameCanvas;

namespace {

const cv::Scalar white(255, 255, 255, 0);
const cv::Scalar grey(128, 128, 128, 0);
const cv::Scalar red(0, 0, 255, 0);
const cv::Scalar green(0, 255, 0, 0);

constexpr int limbThickness = 3;
constexpr int outlineThickness = 1;

constexpr int labelFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double smallLabelScale = 0.4;
constexpr int smallLabelThickness = 1;
const cv::Point smallLabelOffset(5, 10);
constexpr double largeLabelScale = 0.8;
constexpr int largeLabelThickness = 2;
const cv::Point largeLabelOffset(8, 15);

// A figure point in whole pixels: nearest integer, halves to even.
inline cv::Point pixelOf(int point)
{
    const double* p = screenPoints.ptr<double>(point);
    return cv::Point(cvRound(p[0]), cvRound(p[1]));
}

// The view-rotation joints show their stored angle under their axis letter;
// servo joints show their port and the position the robot understands.
inline void formatLabel(int joint, char* text, size_t size)
{
    if (isViewJoint(joint))
        std::snprintf(text, size, "%c:%d", "XYZ"[joint - firstViewJoint], jointAngle[joint]);
    else
        std::snprintf(text, size, "D%d:%d", joint, positionFromAngle(jointAngle[joint]));
}

// Whether edge i is highlighted (a red line, a large label) when selected is
// the current edge: the line under the pointer or being edited, or the
// keyboard's selection.
inline bool highlighted(int i, int selected)
{
    return activeEdge == i || (keyboardSelect && selected == i);
}

}  // namespace

void renderFrame()
{
    projectOblique(posedPoints, viewOffset, pointCount, screenPoints);

    // Both keep frameCanvas's buffer.
    if (gridShown)
        gridCanvas.copyTo(frameCanvas);
    else
        frameCanvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);

    const int sel = currentEdge;
    for (int i = 0; i < edgeCount; i++) {
        const bool limb = i < servoEdgeCount;
        const cv::Scalar& colour = highlighted(i, sel) ? red : (limb ? white : grey);
        cv::line(frameCanvas, pixelOf(edgeEnds[i][0]), pixelOf(edgeEnds[i][1]), colour,
                 limb ? limbThickness : outlineThickness, cv::LINE_8, 0);
    }

    // cur follows the labels drawn large within this pass, so a label reached
    // later compares against the latest one.
    int cur = currentEdge;
    char text[32];
    for (int i = 0; i < edgeCount; i++) {
        const int j = edgeJoint[i];
        if (j == -1)
            continue;
        formatLabel(j, text, sizeof text);
        const cv::Point anchor = pixelOf(edgeEnds[i][1]);
        if (highlighted(i, cur)) {
            cv::putText(frameCanvas, text, anchor + largeLabelOffset, labelFont, largeLabelScale, red,
                        largeLabelThickness, cv::LINE_AA, false);
            cur = i;
            currentEdge = i;
        } else {
            const cv::Scalar& colour = !keyboardSelect && cur == i ? red : green;
            cv::putText(frameCanvas, text, anchor + smallLabelOffset, labelFont, smallLabelScale, colour,
                        smallLabelThickness, cv::LINE_AA, false);
        }
    }
}

void settleCurrentEdge()
{
    int cur = currentEdge;
    for (int i = 0; i < edgeCount; i++)
        if (edgeJoint[i] != -1 && highlighted(i, cur))
            cur = i;
    currentEdge = cur;
}
