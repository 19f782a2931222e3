// Helpers shared by the interaction tests, which start from the program's
// start state (enterStartState): points placed by hand, the mouse, a frame.
#pragma once

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "interaction/mouseHandler.h"
#include "link/scriptLink.h"
#include "tools/support/edgeMiddle.h"
#include "view/frameRenderer.h"
#include "view/projection.h"
#include "view/startState.h"

// Puts every figure point far outside the window, so that the only lines near
// the pointer are those a test places itself.
inline void clearScreenPoints()
{
    screenPoints.setTo(cv::Scalar(-10000));
}

// What the mouse and key tests start from: the program's start state with
// the link down and every point far off.
inline void startUnlinkedWithoutPoints()
{
    enterStartState();
    clearScreenPoints();
    linkUp = false;
}

// A parameterized test whose every case starts unlinked without points.
template <typename Case>
class UnlinkedCaseTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { startUnlinkedWithoutPoints(); }
};

inline void placePoint(int point, double x, double y)
{
    screenPoints.at<double>(point, 0) = x;
    screenPoints.at<double>(point, 1) = y;
}

inline void moveTo(int x, int y)
{
    onMouse(cv::EVENT_MOUSEMOVE, x, y, 0, nullptr);
}

inline void pressAt(int x, int y)
{
    onMouse(cv::EVENT_LBUTTONDOWN, x, y, 0, nullptr);
}

inline void releaseAt(int x, int y)
{
    onMouse(cv::EVENT_LBUTTONUP, x, y, 0, nullptr);
}

// One pass of the frame loop without the servo read and the window: pose the
// figure and draw it, which fills screenPoints and moves currentEdge.
inline void drawFrame()
{
    refreshDerivedJoints();
    poseFigure();
    renderFrame();
}

// The window pixel the hit test makes of point p (truncated toward zero).
inline cv::Point pixelOf(int p)
{
    return {static_cast<int>(screenPoints.at<double>(p, 0)), static_cast<int>(screenPoints.at<double>(p, 1))};
}
