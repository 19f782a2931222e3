// The figure's geometry: rest pose, current pose, joint axes and the two
// fixed centres. Points are rows of one-channel double matrices.
#pragma once

#include <opencv2/core.hpp>

#include "figure/jointTables.h"

extern cv::Mat restPoints;       // 39 x 3: the figure with every joint at stored 0
extern cv::Mat posedPoints;      // 39 x 3: the figure in the current pose
extern cv::Mat jointAxis;        // 39 x 3: the rotation axis of each joint
extern cv::Mat viewCentre;       // 1 x 3: the view rotation turns the figure about it
extern cv::Mat indicatorOrigin;  // 1 x 3: origin of the axis indicator

// The axis indicator's points: its origin and the tips of its x, y and z lines.
constexpr int indicatorOriginPoint = 35;
constexpr int indicatorXTip = 36;
constexpr int indicatorYTip = 37;
constexpr int indicatorZTip = 38;

// Fills every figure table, integer and geometric, with its start values.
void initFigureTables();
// Releases the matrices at shutdown.
void releaseFigureTables();
