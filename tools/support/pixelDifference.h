// Comparing two images, for the tests and the benchmarks that check a frame
// against the one it must be.
#pragma once

#include <opencv2/core.hpp>

// How many channel values differ between the two images (0 when they are
// the same); -1 when their sizes or types differ.
int differingPixels(const cv::Mat& a, const cv::Mat& b);
// The same image: neither empty, the same size and type, every value equal.
bool sameImage(const cv::Mat& a, const cv::Mat& b);
