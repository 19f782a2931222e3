#include "view/shownFrame.h"

#include <cstring>
#include <opencv2/core.hpp>

#include "figure/figureTables.h"
#include "interaction/interactionState.h"
#include "view/floorGrid.h"

namespace {

// The inputs of the frame last shown. The matrices keep their buffers from
// one show to the next, as copyTo reuses a buffer of the same size and type.
bool shownValid = false;
cv::Mat shownPose;
int shownAngles[pointCount];
int shownActiveEdge = -1;
int shownCurrentEdge = 0;
bool shownKeyboardSelect = false;
bool shownGridShown = false;
cv::Mat shownGrid;  // only meaningful while shownGridShown

// Bit for bit: a value that differs in any bit may draw other pixels, and
// the same bits always draw the same pixels.
bool sameMatrix(const cv::Mat& a, const cv::Mat& b)
{
    return a.size == b.size && a.type() == b.type() && a.isContinuous() && b.isContinuous() &&
           std::memcmp(a.data, b.data, a.total() * a.elemSize()) == 0;
}

bool sameInputs()
{
    return shownValid && activeEdge == shownActiveEdge && currentEdge == shownCurrentEdge &&
           keyboardSelect == shownKeyboardSelect && gridShown == shownGridShown &&
           std::memcmp(jointAngle, shownAngles, sizeof shownAngles) == 0 && sameMatrix(posedPoints, shownPose) &&
           (!gridShown || sameMatrix(floorGridScreen, shownGrid));
}

void recordInputs()
{
    posedPoints.copyTo(shownPose);
    std::memcpy(shownAngles, jointAngle, sizeof shownAngles);
    shownActiveEdge = activeEdge;
    shownCurrentEdge = currentEdge;
    shownKeyboardSelect = keyboardSelect;
    shownGridShown = gridShown;
    if (gridShown)
        floorGridScreen.copyTo(shownGrid);
    shownValid = true;
}

}  // namespace

bool frameMustBeShown()
{
    if (sameInputs())
        return false;
    recordInputs();
    return true;
}

void forgetShownFrame()
{
    shownValid = false;
}
