/*
 * Compares two images through OpenCV's absolute difference.
 */
#include "tools/support/pixelDifference.h"

int differingPixels(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return -1;
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    // countNonZero takes a single channel; a pixel that differs in two channels counts 2.
    return cv::countNonZero(diff.reshape(1));
}

bool sameImage(const cv::Mat& a, const cv::Mat& b)
{
    return !a.empty() && differingPixels(a, b) == 0;
}
