// Draws one frame: background, the figure's lines with their highlight, and
// a label beside every edge that carries a joint.
#pragma once

#include <opencv2/core.hpp>

extern cv::Mat frameCanvas;  // 400 x 550, the image shown in the window

// Projects posedPoints into screenPoints and draws the frame on frameCanvas;
// its label pass makes the edge of the last label it draws large currentEdge.
void renderFrame();

// What renderFrame does to currentEdge, without drawing: for a pass whose
// frame is the one already on the screen, so that + and - act on the same
// edge whether the frame was drawn or not.
void settleCurrentEdge();
