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
    cv::Size canvasSize;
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
        std::memcpy(s, canvas.ptr(y, r.x), row);
}

bool samePixels(const cv::Mat& canvas, const cv::Rect& r, const std::vector<uchar>& saved)
{
    const std::size_t row = rowBytes(canvas, r);
    if (saved.size() != row * static_cast<std::size_t>(r.height))
        return false;
    const uchar* s = saved.data();
    for (int y = r.y; y < r.y + r.height; y++, s += row)
        if (std::memcmp(s, canvas.ptr(y, r.x), row) != 0)
            return false;
    return true;
}

void restorePixels(cv::Mat& canvas, const cv::Rect& r, const std::vector<uchar>& saved)
{
    const std::size_t row = rowBytes(canvas, r);
    const uchar* s = saved.data();
    for (int y = r.y; y < r.y + r.height; y++, s += row)
        std::memcpy(canvas.ptr(y, r.x), s, row);
}

// The same text, place and style on a canvas of the same type and size:
// the same bounds as last time.
bool sameLabel(const LabelDrawing& d, const char* text, cv::Point origin, double scale, int thickness,
               const cv::Mat& canvas)
{
    return d.valid && d.origin == origin && d.scale == scale && d.thickness == thickness &&
           d.canvasType == canvas.type() && d.canvasSize == canvas.size() && d.text == text;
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
    const bool remembered = slot >= 0 && slot < labelSlotCount && canvas.dims == 2;
    LabelDrawing& d = drawings[remembered ? slot : 0];
    // A label drawn again where it was needs no measuring of its text.
    const bool again = remembered && sameLabel(d, text, origin, scale, thickness, canvas);
    const cv::Rect bounds =
        again ? d.bounds : labelBounds(text, origin, scale, thickness) & cv::Rect(0, 0, canvas.cols, canvas.rows);
    if (!remembered || bounds.empty()) {
        cv::putText(canvas, text, origin, labelFont, scale, colour, thickness, cv::LINE_AA, false);
        return;
    }
    if (again && d.colour == colour && samePixels(canvas, bounds, d.before)) {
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
    d.canvasSize = canvas.size();
    d.bounds = bounds;
}
