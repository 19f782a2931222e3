// Draws one frame: background, the figure's lines with their highlight, and
// a label beside every edge that carries a joint.
#pragma once

#include <opencv2/core.hpp>

extern cv::Mat frameCanvas;  // 400 x 550, the image shown in the window

void renderFrame();
