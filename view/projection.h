// The oblique projection from model space to window pixels, and the figure's
// points as last drawn.
#pragma once

#include <opencv2/core.hpp>

// Added to every point before it is projected.
extern const cv::Point3d viewOffset;

// Window x (column 0) and y (column 1) of the figure's 39 points as drawn in
// the last frame, unrounded; zeros until the first frame.
extern cv::Mat screenPoints;

// Projects the first count rows of points (x, y, z) into the first count rows
// of out (X, Y). out is written in place and never reallocated.
void projectOblique(const cv::Mat& points, const cv::Point3d& offset, int count, cv::Mat& out);
