// The middle of an edge's line on the screen, where the tests and the
// benchmarks point at a limb.
#pragma once

#include <opencv2/core.hpp>

#include "figure/jointTables.h"
#include "view/projection.h"

// Between the pixels of the edge's two ends, each truncated as the hit test
// truncates screenPoints.
inline cv::Point edgeMiddle(int edge)
{
    const cv::Point a(static_cast<int>(screenPoints.at<double>(edgeEnds[edge][0], 0)),
                      static_cast<int>(screenPoints.at<double>(edgeEnds[edge][0], 1)));
    const cv::Point b(static_cast<int>(screenPoints.at<double>(edgeEnds[edge][1], 0)),
                      static_cast<int>(screenPoints.at<double>(edgeEnds[edge][1], 1)));
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
