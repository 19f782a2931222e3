// The program's state right after start-up without its window and without
// the robot: canvases black, figure tables and interaction state at their
// start values, the floor grid rendered and shown. Shared by the tests, the
// frame-rendering tool and the benchmarks.
#pragma once

#include <opencv2/core.hpp>

#include "figure/figureTables.h"
#include "interaction/interactionState.h"
#include "view/canvas.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"

inline void startStandAlone()
{
    frameCanvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
    gridCanvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);
    gridShown = true;
    activeEdge = -1;
    editActive = false;
    keyboardSelect = false;
    lastMouseX = 0;
    initFigureTables();
    buildFloorGrid();
    currentEdge = 0;
}
