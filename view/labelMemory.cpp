#include "view/labelMemory.h"

#include <cstring>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace {

constexpr int labelFont = cv::FONT_HERSHEY_SIMPLEX;

// What a slot last drew, and the pixels of its bounds before and after.
struct LabelDrawing {
    bool valid = false;
    std::string text;
    cv::Point origin;
    double scale = 0;
    cv::Scalar colour;
    int thickness = 0;
    int canvasType = -1;
    cv::Rect bounds;  // clipped to the canvas
    std::vector<uchar> before, after;
};

LabelDrawing drawings[labelSlotCount];

std::size_t rowBytes(const cv::Mat& canvas, const cv::Rect& r)
{
    return static_cast<std::size_t>(r.width) * canvas.elemSize();
}

void savePixels(const cv::Mat& canvas, const cv::Rect& r, std::vector<uchar>& saved)
{
    const std::size_t row = rowBytes(canvas, r);
    if (saved.capacity() == 0)
        saved.reserve(static_cast<std::size_t>(labelReservedPixels) * canvas.elemSize());
    saved.resize(row * static_cast<std::size_t>(r.height));
    uchar* s = saved.data();
    for (int y = r.y; y < r.y + r.height; y++, s += row)
        std::memcpy(s, canvas.ptr(y) + r.x * canvas.elemSize(), row);
}

bool samePixels(const cv::Mat& canvas, const cv::Rect& r, const std::vector<uchar>& saved)
{
    const std::size_t row = rowBytes(canvas, r);
    if (saved.size() != row * static_cast<std::size_t>(r.height))
        return false;
    const uchar* s = saved.data();
    for (int y = r.y; y < r.y + r.height; y++, s += row)
        if (std::memcmp(s, canvas.ptr(y) + r.x * canvas.elemSize(), row) != 0)
            return false;
    return true;
}

void restorePixels(cv::Mat& canvas, const cv::Rect& r, const std::vector<uchar>& saved)
{
    const std::size_t row = rowBytes(canvas, r);
    const uchar* s = saved.data();
    for (int y = r.y; y < r.y + r.height; y++, s += row)
        std::memcpy(canvas.ptr(y) + r.x * canvas.elemSize(), s, row);
}

bool sameDrawing(const LabelDrawing& d, const char* text, cv::Point origin, double scale, const cv::Scalar& colour,
                 int thickness, int canvasType, const cv::Rect& bounds)
{
    return d.valid && d.text == text && d.origin == origin && d.scale == scale && d.colour == colour &&
           d.thickness == thickness && d.canvasType == canvasType && d.bounds == bounds;
}

}  // namespace

cv::Rect labelBounds(const char* text, cv::Point origin, double scale, int thickness)
{
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, labelFont, scale, thickness, &baseline);
    // The strokes' own width and the antialiased fringe reach past the box
    // that getTextSize reports; the margin is wide enough for both.
    const int margin = thickness + 4;
    return cv::Rect(origin.x - margin, origin.y - size.height - margin, size.width + 2 * margin,
                    size.height + baseline + 2 * margin);
}

void drawLabel(int slot, cv::Mat& canvas, const char* text, cv::Point origin, double scale, const cv::Scalar& colour,
               int thickness)
{
    const cv::Rect bounds = labelBounds(text, origin, scale, thickness) & cv::Rect(0, 0, canvas.cols, canvas.rows);
    if (slot < 0 || slot >= labelSlotCount || bounds.empty() || canvas.dims != 2) {
        cv::putText(canvas, text, origin, labelFont, scale, colour, thickness, cv::LINE_AA, false);
        return;
    }
    LabelDrawing& d = drawings[slot];
    if (sameDrawing(d, text, origin, scale, colour, thickness, canvas.type(), bounds) &&
        samePixels(canvas, bounds, d.before)) {
        restorePixels(canvas, bounds, d.after);
        return;
    }
    savePixels(canvas, bounds, d.before);
    cv::putText(canvas, text, origin, labelFont, scale, colour, thickness, cv::LINE_AA, false);
    savePixels(canvas, bounds, d.after);
    d.valid = true;
    d.text = text;
    d.origin = origin;
    d.scale = scale;
    d.colour = colour;
    d.thickness = thickness;
    d.canvasType = canvas.type();
    d.bounds = bounds;
}
