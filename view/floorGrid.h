// The dotted floor grid: 17 x 15 points in the plane y = 250, rendered once
// into a background image and again only when it moves.
#pragma once

#include <opencv2/core.hpp>

extern cv::Mat floorGridPoints;  // 255 x 3, model space
extern cv::Mat floorGridScreen;  // 255 x 2, projected
extern cv::Mat gridStep;         // 1 x 3, (0, -1, 0)
extern cv::Mat gridCanvas;       // 400 x 550 background: black with grey grid pixels
extern bool gridShown;           // each frame starts from gridCanvas (true) or black

void buildFloorGrid();
void renderFloorGrid(const cv::Mat& gridPoints, cv::Mat& canvas);
void toggleFloorGrid();
void moveFloorGrid(bool up);
// Releases the grid's matrices and its background at shutdown.
void releaseFloorGrid();
