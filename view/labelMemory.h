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

#include "figure/jointTables.h"

// One memory per edge: a slot is an edge index.
constexpr int labelSlotCount = edgeCount;

// Room for the pixels of a label's bounds that a slot takes at its first
// drawing, so that a label that later grows up to that size takes nothing
// from the heap: the same label drawn large when the pointer comes onto its
// line, or a longer number. The largest label of the frame, seven characters
// at scale 0.8 and thickness 2, has bounds of 119 x 38.
constexpr int labelReservedPixels = 120 * 40;

// The rectangle, before clipping to the canvas, outside which drawing the
// text with FONT_HERSHEY_SIMPLEX, LINE_AA and the text's origin at its
// bottom-left changes no pixel.
cv::Rect labelBounds(const char* text, cv::Point origin, double scale, int thickness);

// Gives canvas the same pixels as cv::putText(canvas, text, origin,
// FONT_HERSHEY_SIMPLEX, scale, colour, thickness, LINE_AA, false), and
// remembers them under slot. Apart from what cv::putText allocates itself
// when the label is drawn afresh, allocates only at a slot's first drawing
// and when a label grows past labelReservedPixels.
void drawLabel(int slot, cv::Mat& canvas, const char* text, cv::Point origin, double scale, const cv::Scalar& colour,
               int thickness);
