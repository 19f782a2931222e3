#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "tools/support/allocationCounter.h"
#include "tools/support/pixelDifference.h"
#include "view/labelMemory.h"

namespace {

struct LabelStyle {
    double scale;
    int thickness;
};

// The two label styles of the frame, and one heavier for margin.
const LabelStyle styles[] = {{0.4, 1}, {0.8, 2}, {1.5, 3}};
// Every character a label can hold.
const char* const texts[] = {"D0:90", "D23:-2147483558", "X:359", "Y:0", "Z:180", "D18:1234567890", "-:"};

cv::Mat noise(int seed)
{
    cv::Mat image(400, 550, CV_8UC3);
    cv::RNG rng(static_cast<uint64>(seed));
    rng.fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

cv::Mat putTextOn(const cv::Mat& canvas, const char* text, cv::Point origin, const LabelStyle& s, const cv::Scalar& c)
{
    cv::Mat out = canvas.clone();
    cv::putText(out, text, origin, cv::FONT_HERSHEY_SIMPLEX, s.scale, c, s.thickness, cv::LINE_AA, false);
    return out;
}

TEST(labelMemory, boundsHoldEveryPixelTheTextChanges)
{
    const cv::Mat background = noise(1);
    for (const LabelStyle& s : styles)
        for (const char* text : texts) {
            const cv::Point origin(60, 200);
            const cv::Mat drawn = putTextOn(background, text, origin, s, cv::Scalar(0, 255, 0));
            cv::Mat outside = cv::Mat::ones(background.size(), CV_8U);
            outside(labelBounds(text, origin, s.scale, s.thickness)).setTo(0);
            cv::Mat changed;
            cv::compare(drawn.reshape(1, background.rows * 3), background.reshape(1, background.rows * 3), changed,
                        cv::CMP_NE);
            cv::Mat changedPixels = changed.reshape(3, background.rows);
            cv::Mat anyChanged;
            cv::transform(changedPixels, anyChanged, cv::Matx13f(1, 1, 1));
            EXPECT_EQ(cv::countNonZero(anyChanged & outside), 0) << text << " at scale " << s.scale;
            EXPECT_GT(cv::countNonZero(anyChanged), 0) << text;
        }
}

// A sequence of draws in one slot, each checked against plain cv::putText on
// the same canvas: repeats that reuse the memory and every kind of change
// that must draw afresh.
TEST(labelMemory, drawsExactlyWhatPutTextDraws)
{
    struct Draw {
        int background;  // seed of the canvas under the label
        const char* text;
        cv::Point origin;
        int style;
        cv::Scalar colour;
    };
    const cv::Scalar green(0, 255, 0, 0), red(0, 0, 255, 0);
    const Draw draws[] = {
        {1, "D3:180", {100, 100}, 0, green},    // first draw
        {1, "D3:180", {100, 100}, 0, green},    // the same again
        {2, "D3:180", {100, 100}, 0, green},    // other pixels under it
        {2, "D3:181", {100, 100}, 0, green},    // other text
        {2, "D3:181", {101, 100}, 0, green},    // moved
        {2, "D3:181", {101, 100}, 0, red},      // other colour
        {2, "D3:181", {101, 100}, 1, red},      // large
        {2, "D3:181", {101, 100}, 1, red},      // large again
        {2, "D3:181", {-20, 5}, 1, red},        // partly outside the canvas
        {2, "D3:181", {-20, 5}, 1, red},        // the same again
        {3, "D3:181", {540, 398}, 0, green},    // at the far corner
        {3, "D3:181", {2000, -300}, 0, green},  // wholly outside
    };
    for (std::size_t k = 0; k < sizeof draws / sizeof draws[0]; k++) {
        const Draw& d = draws[k];
        cv::Mat canvas = noise(d.background);
        const cv::Mat expected = putTextOn(canvas, d.text, d.origin, styles[d.style], d.colour);
        drawLabel(5, canvas, d.text, d.origin, styles[d.style].scale, d.colour, styles[d.style].thickness);
        EXPECT_EQ(differingPixels(canvas, expected), 0) << "draw " << k;
    }
}

// A change under the label that the memory's text, place and style do not
// show: a pixel in the margin around the strokes.
TEST(labelMemory, aChangedPixelInTheMarginDrawsAfresh)
{
    const cv::Point origin(100, 100);
    cv::Mat canvas = noise(4);
    drawLabel(7, canvas, "D9:90", origin, 0.4, cv::Scalar(0, 255, 0, 0), 1);

    canvas = noise(4);
    const cv::Rect bounds = labelBounds("D9:90", origin, 0.4, 1);
    canvas.at<cv::Vec3b>(bounds.y, bounds.x) = cv::Vec3b(1, 2, 3);
    const cv::Mat expected = putTextOn(canvas, "D9:90", origin, styles[0], cv::Scalar(0, 255, 0, 0));
    drawLabel(7, canvas, "D9:90", origin, 0.4, cv::Scalar(0, 255, 0, 0), 1);
    EXPECT_EQ(differingPixels(canvas, expected), 0);
}

// The pointer comes onto a line: its label, small so far, is drawn large.
// The memory has its room from the first drawing, so only cv::putText's own
// allocations remain; the frame's widest label fits that room.
TEST(labelMemory, growingToTheLargeStyleAllocatesNoMoreThanPutText)
{
    const char* const widest = "D23:180";
    const cv::Point origin(100, 100);
    const cv::Scalar red(0, 0, 255, 0);
    cv::Mat canvas = noise(5);
    drawLabel(11, canvas, widest, origin, 0.4, cv::Scalar(0, 255, 0, 0), 1);

    cv::Mat copy = canvas.clone();
    const AllocationCount byPutText = countAllocations(
        [&] { cv::putText(copy, widest, origin, cv::FONT_HERSHEY_SIMPLEX, 0.8, red, 2, cv::LINE_AA, false); });
    const AllocationCount byLabel = countAllocations([&] { drawLabel(11, canvas, widest, origin, 0.8, red, 2); });
    EXPECT_EQ(byLabel.news, byPutText.news);
    EXPECT_EQ(byLabel.matrices, byPutText.matrices);
    EXPECT_EQ(differingPixels(canvas, copy), 0);
    EXPECT_LE(labelBounds(widest, origin, 0.8, 2).area(), labelReservedPixels);
}

}  // namespace
