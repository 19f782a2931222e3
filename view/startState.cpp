/*
 * Resets the global view and interaction state that frames change as they run, so a repeated call
 * starts over from the same values.
 */
#include "view/startState.h"

#include <opencv2/core.hpp>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "view/canvas.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/shownFrame.h"

void enterStartState()
{
    frameCanvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
    gridCanvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
    gridShown = true;
    activeEdge = -1;
    editActive = false;
    keyboardSelect = false;
    lastMouseX = 0;
    initFigureTables();
    // Sets the points back to y = 250, undoing any moveFloorGrid, and redraws gridCanvas from
    // them.
    buildFloorGrid();
    // renderFrame and settleCurrentEdge move currentEdge, so an earlier run's value would carry
    // over.
    currentEdge = 0;
    forgetPose();
    forgetShownFrame();
}
