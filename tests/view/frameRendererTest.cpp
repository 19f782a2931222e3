/*
 * Renders frames from global state that each test sets and compares them with frames that
 * expectedFrame draws with plain cv::line and cv::putText. renderFrame projects posedPoints into
 * screenPoints, draws lines and labels over the grid or over black, and may move currentEdge, so
 * one frame's outcome feeds the next. expectedFrame reads the screenPoints that renderFrame left,
 * so it has to be called after the rendering it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "tools/support/allocationCounter.h"
#include "tools/support/pixelDifference.h"
#include "view/canvas.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/projection.h"
#include "view/startState.h"

namespace {

// OpenCV draws in the channel order blue, green, red.
const cv::Scalar white(255, 255, 255);
const cv::Scalar grey(128, 128, 128);
const cv::Scalar red(0, 0, 255);
const cv::Scalar green(0, 255, 0);

// The label of each edge in the start pose without the robot; none for the
// outline edges 16-30.
const char* const startTexts[edgeCount] = {
    "D0:90",  "D1:90",  "D2:1",   "D3:180", "D4:150", "D5:120", "D6:90", "D7:30", "D8:60", "D9:90", "D12:90", "D13:90",
    "D14:90", "D16:90", "D17:90", "D18:90", nullptr,  nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr,  nullptr,
    nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr, "X:0",   "Y:0",   "Z:0",
};

enum class Label { smallGreen, smallRed, large };

// nearbyint rounds halves to even in the default rounding mode: 10.5 gives 10 and 11.5 gives 12.
cv::Point pixel(int point)
{
    return cv::Point(int(std::nearbyint(screenPoints.at<double>(point, 0))),
                     int(std::nearbyint(screenPoints.at<double>(point, 1))));
}

// The frame as it should be drawn over background from the current
// screenPoints: every line, then every label, in edge order. labels names
// the labels that are not small and green, texts those that differ from the
// start.
cv::Mat expectedFrame(const cv::Mat& background, const std::vector<int>& redLines, const std::map<int, Label>& labels,
                      const std::map<int, const char*>& texts = {})
{
    cv::Mat frame = background.clone();
    for (int i = 0; i < edgeCount; i++) {
        const bool isRed = std::count(redLines.begin(), redLines.end(), i) > 0;
        // Red replaces the edge's own colour but not its width: edges 0-15 stay 3 wide, the others
        // 1.
        const cv::Scalar colour = isRed ? red : i < 16 ? white : grey;
        cv::line(frame, pixel(edgeEnds[i][0]), pixel(edgeEnds[i][1]), colour, i < 16 ? 3 : 1, cv::LINE_8, 0);
    }
    // A second pass, so that labels lie over the lines of later edges as well.
    for (int i = 0; i < edgeCount; i++) {
        const auto text = texts.find(i);
        const char* label = text == texts.end() ? startTexts[i] : text->second;
        // Outline edges have no text, so they get no label even when their line is red.
        if (!label)
            continue;
        const auto look = labels.find(i);
        const cv::Point anchor = pixel(edgeEnds[i][1]);
        if (look != labels.end() && look->second == Label::large)
            cv::putText(frame, label, anchor + cv::Point(8, 15), cv::FONT_HERSHEY_SIMPLEX, 0.8, red, 2, cv::LINE_AA);
        else
            cv::putText(frame, label, anchor + cv::Point(5, 10), cv::FONT_HERSHEY_SIMPLEX, 0.4,
                        look != labels.end() ? red : green, 1, cv::LINE_AA);
    }
    return frame;
}

// The state right after start-up without the robot, posed for the first frame.
class frameRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        enterStartState();
        refreshDerivedJoints();
        // renderFrame projects posedPoints, so they must be filled before a test renders.
        poseFigure();
    }

    static cv::Mat black() { return cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3); }
};

TEST_F(frameRenderer, projectsThePosedPointsUnrounded)
{
    const uchar* data = screenPoints.data;
    renderFrame();
    EXPECT_EQ(screenPoints.data, data);
    ASSERT_EQ(screenPoints.size(), cv::Size(2, pointCount));
    for (int k = 0; k < pointCount; k++) {
        const double* p = posedPoints.ptr<double>(k);
        // The same order of operations as in the projection is needed for equality to the last
        // bit; rounding is left to the drawing.
        EXPECT_EQ(screenPoints.at<double>(k, 0), p[2] * 0.8660254037844387 + (p[0] - 70)) << "point " << k;
        EXPECT_EQ(screenPoints.at<double>(k, 1), p[2] * -0.49999999999999994 + (p[1] + 70)) << "point " << k;
    }
}

// The first three values after the name are the state before the frame, the rest what it must show
// and where currentEdge must end.
struct HighlightCase {
    const char* name;
    int activeEdge;
    bool keyboardSelect;
    int currentEdge;
    std::vector<int> redLines;
    std::map<int, Label> labels;
    int currentEdgeAfter;
};

// Labels are drawn in edge order, and the pointer's edge becomes current when its label is
// reached. With the pointer on 5 and currentEdge 0, label 0 is still red when drawn; with the
// pointer on 3 and currentEdge 10, label 10 comes too late and is green. Edge 20 has no label, so
// currentEdge stays 4.
const HighlightCase highlightCases[] = {
    {"first frame", -1, false, 0, {}, {{0, Label::smallRed}}, 0},
    {"pointer over a limb above currentEdge", 5, false, 0, {5}, {{0, Label::smallRed}, {5, Label::large}}, 5},
    {"pointer over currentEdge", 5, false, 5, {5}, {{5, Label::large}}, 5},
    {"pointer over a limb below currentEdge", 3, false, 10, {3}, {{3, Label::large}}, 3},
    {"pointer left the figure", -1, false, 12, {}, {{12, Label::smallRed}}, 12},
    {"pointer over an outline edge", 20, false, 4, {20}, {{4, Label::smallRed}}, 4},
    {"pointer over an axis line", 33, false, 0, {33}, {{0, Label::smallRed}, {33, Label::large}}, 33},
    {"keyboard edit of an axis line", 31, true, 31, {31}, {{31, Label::large}}, 31},
    {"keyboard selection alone", -1, true, 31, {31}, {{31, Label::large}}, 31},
    {"keyboard selection below the pointer", 7, true, 2, {2, 7}, {{2, Label::large}, {7, Label::large}}, 7},
    // The label pass has moved cur to 2 by the time it reaches 31: its line
    // is red from the edge pass, its label small and green.
    {"keyboard selection above the pointer", 2, true, 31, {2, 31}, {{2, Label::large}}, 2},
};

TEST_F(frameRenderer, highlightsLinesAndLabelsAndFollowsTheLabelPass)
{
    for (const HighlightCase& k : highlightCases) {
        // The state is set anew for each case, because the frame before may have moved
        // currentEdge.
        activeEdge = k.activeEdge;
        keyboardSelect = k.keyboardSelect;
        editActive = k.keyboardSelect;
        currentEdge = k.currentEdge;
        renderFrame();
        EXPECT_EQ(differingPixels(frameCanvas, expectedFrame(gridCanvas, k.redLines, k.labels)), 0) << k.name;
        EXPECT_EQ(currentEdge, k.currentEdgeAfter) << k.name;
    }
}

TEST_F(frameRenderer, hoverMakesTwoLabelsRedForOneFrameOnly)
{
    // currentEdge is still 0 when label 0 is drawn, and moves to 8 only later in the same pass.
    activeEdge = 8;
    renderFrame();
    EXPECT_EQ(differingPixels(frameCanvas, expectedFrame(gridCanvas, {8}, {{0, Label::smallRed}, {8, Label::large}})),
              0);
    // currentEdge is 8 from the start of this frame, so label 0 is green again.
    renderFrame();
    EXPECT_EQ(differingPixels(frameCanvas, expectedFrame(gridCanvas, {8}, {{8, Label::large}})), 0);
    // Without a pointer currentEdge stays at 8: its label remains red but small, and its line
    // loses the red.
    activeEdge = -1;
    renderFrame();
    EXPECT_EQ(differingPixels(frameCanvas, expectedFrame(gridCanvas, {}, {{8, Label::smallRed}})), 0);
    EXPECT_EQ(currentEdge, 8);
}

// joint is the index into jointAngle, edge the line whose label shows it; the two can differ, as
// with joint 24 and edge 31.
struct TextCase {
    int joint;
    int angle;
    int edge;
    const char* text;
};

// The D labels here show the angle plus 90 (-100 gives -10, 1000 gives 1090), neither clamped nor
// wrapped; X, Y and Z show the angle as it is.
const TextCase textCases[] = {
    {24, 359, 31, "X:359"}, {25, 7, 32, "Y:7"},      {26, -5, 33, "Z:-5"},       {18, -90, 15, "D18:0"},
    {7, -100, 7, "D7:-10"}, {14, 30, 12, "D14:120"}, {16, 1000, 13, "D16:1090"}, {1, 0, 1, "D1:90"},
};

TEST_F(frameRenderer, labelsShowPortAndPositionOrTheViewAngle)
{
    for (const TextCase& k : textCases) {
        // The figure is not posed again, so a changed angle alters the text alone, and the old
        // value is put back for the next case.
        const int saved = jointAngle[k.joint];
        jointAngle[k.joint] = k.angle;
        renderFrame();
        EXPECT_EQ(
            differingPixels(frameCanvas, expectedFrame(gridCanvas, {}, {{0, Label::smallRed}}, {{k.edge, k.text}})), 0)
            << k.text;
        jointAngle[k.joint] = saved;
    }
}

TEST_F(frameRenderer, hiddenGridLeavesEveryUndrawnPixelBlack)
{
    // A frame with the grid comes first, so that grid pixels left over in the canvas would show
    // once the grid is hidden.
    renderFrame();
    toggleFloorGrid();
    activeEdge = 10;
    renderFrame();
    EXPECT_EQ(differingPixels(frameCanvas, expectedFrame(black(), {10}, {{0, Label::smallRed}, {10, Label::large}})),
              0);
    toggleFloorGrid();
    renderFrame();
    EXPECT_EQ(differingPixels(frameCanvas, expectedFrame(gridCanvas, {10}, {{10, Label::large}})), 0);
}

// Drawing takes the nearest pixel with halves to even: a point at a half
// draws exactly like one placed on the even pixel.
TEST_F(frameRenderer, drawsPointsAtTheNearestPixelHalvesToEven)
{
    // The third case lies left of the window, where -1.5 must go to -2 and not to -1.
    const struct {
        cv::Point2d half;
        cv::Point even;
    } cases[] = {{{10.5, 20.5}, {10, 20}}, {{11.5, 21.5}, {12, 22}}, {{-1.5, 2.5}, {-2, 2}}};
    const auto frameWithPoint0At = [](cv::Point2d screen) {
        // This undoes the projection: with depth 0 the screen position is (x - 70, y + 70), so
        // 10.5 is stored as 80.5 and comes back exactly.
        posedPoints.at<double>(0, 0) = screen.x + 70;
        posedPoints.at<double>(0, 1) = screen.y - 70;
        posedPoints.at<double>(0, 2) = 0;
        renderFrame();
        return frameCanvas.clone();
    };
    for (const auto& k : cases) {
        const cv::Mat half = frameWithPoint0At(k.half);
        EXPECT_EQ(screenPoints.at<double>(0, 0), k.half.x);
        EXPECT_EQ(screenPoints.at<double>(0, 1), k.half.y);
        // Twice the half minus the even pixel is the odd neighbour: 2 * 10.5 - 10 = 11. Its
        // picture must differ, or the equality below would prove nothing.
        const cv::Mat away = frameWithPoint0At(k.half * 2 - cv::Point2d(k.even));
        EXPECT_GT(differingPixels(half, away), 0) << k.half;  // the other neighbour looks different
        EXPECT_EQ(differingPixels(half, frameWithPoint0At(k.even)), 0) << k.half;
    }
}

TEST_F(frameRenderer, pointsOutsideTheWindowAreClipped)
{
    // The points land thousands of pixels outside. expectedFrame hands the same positions to
    // cv::line and cv::putText, which clip to the image.
    posedPoints.at<double>(6, 0) = 5000;  // the right gripper's tip, anchor of D6
    posedPoints.at<double>(32, 1) = -4000;
    renderFrame();
    EXPECT_EQ(differingPixels(frameCanvas, expectedFrame(gridCanvas, {}, {{0, Label::smallRed}})), 0);
}

TEST_F(frameRenderer, keepsTheFrameBufferAndAllocatesNoMatrix)
{
    const uchar* data = frameCanvas.data;
    // Both backgrounds, grid and black, must be put into the existing frame buffer. Only matrix
    // buffers are checked here, not calls of operator new.
    for (bool shown : {true, false}) {
        gridShown = shown;
        const AllocationCount count = countAllocations([] { renderFrame(); });
        EXPECT_EQ(count.matrices, 0) << "grid shown " << shown;
        EXPECT_EQ(frameCanvas.data, data) << "grid shown " << shown;
    }
}

}  // namespace
