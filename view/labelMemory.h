// Joint labels drawn with a memory. cv::putText with antialiasing changes
// only the pixels inside the label's bounds, and what it makes of them
// depends only on their previous values and on the text, the place and the
// style. So when a label is drawn again with the same text and style, at the
// same place, over the same pixels, the pixels it made last time are copied
// back instead of drawing some dozens of antialiased strokes again. A still
// frame then costs a comparison and a copy per label; anything that changes
// under a label, or in it, draws it afresh.
#pragma once

#include <opencv2/core.hpp>

// One memory per edge: a slot is an edge index.
constexpr int labelSlotCount = 34;

// The rectangle, before clipping to the canvas, outside which drawing the
// text with FONT_HERSHEY_SIMPLEX, LINE_AA and the text's origin at its
// bottom-left changes no pixel.
cv::Rect labelBounds(const char* text, cv::Point origin, double scale, int thickness);

// Gives canvas the same pixels as cv::putText(canvas, text, origin,
// FONT_HERSHEY_SIMPLEX, scale, colour, thickness, LINE_AA, false), and
// remembers them under slot. Allocates only when a label grows past every
// size its slot has had.
void drawLabel(int slot, cv::Mat& canvas, const char* text, cv::Point origin, double scale, const cv::Scalar& colour,
               int thickness);
