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

// Whether the left button is down, for the flags of the pointer moves: every
// window backend reports it held on each move between a press and its
// release (tests/interaction/mouseEvents/ has what each one reports).
inline bool leftButtonHeld = false;

// What the mouse and key tests start from: the program's start state with
// the link down and every point far off.
inline void startUnlinkedWithoutPoints()
{
    enterStartState();
    clearScreenPoints();
    linkUp = false;
    leftButtonHeld = false;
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
    onMouse(cv::EVENT_MOUSEMOVE, x, y, leftButtonHeld ? cv::EVENT_FLAG_LBUTTON : 0, nullptr);
}

inline void pressAt(int x, int y)
{
    leftButtonHeld = true;
    onMouse(cv::EVENT_LBUTTONDOWN, x, y, cv::EVENT_FLAG_LBUTTON, nullptr);
}

inline void releaseAt(int x, int y)
{
    leftButtonHeld = false;
    onMouse(cv::EVENT_LBUTTONUP, x, y, cv::EVENT_FLAG_LBUTTON, nullptr);
}

// The button comes up where the window gets no word of it (outside it, or
// after Alt+Tab): the moves after it report no button held.
inline void releaseUnseen()
{
    leftButtonHeld = false;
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
