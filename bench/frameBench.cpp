// One changed frame's work (pose, projection, lines and labels) against the
// floor that no renderer can go below: the same background copy, the same 34
// lines and the same 19 labels drawn with OpenCV from pixels and texts worked
// out beforehand. The figure moves: the view turns by 10 degrees and back on
// alternate frames, so that every line and label moves each frame. (A frame
// that does not change is not drawn at all: bench/passBench.cpp.)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "pairedTiming.h"
#include "tools/support/pixelDifference.h"
#include "view/floorGrid.h"
#include "view/frameRenderer.h"
#include "view/projection.h"
#include "view/startState.h"

namespace {

struct LineToDraw {
    cv::Point a, b;
    cv::Scalar colour;
    int thickness;
};

struct LabelToDraw {
    std::string text;
    cv::Point origin;
    double scale;
    cv::Scalar colour;
    int thickness;
};

// Every drawing call of one frame.
struct FloorFrame {
    std::vector<LineToDraw> lines;
    std::vector<LabelToDraw> labels;
};

// Turned on alternate frames of the moving case.
constexpr int turningJoint = viewYJoint;
constexpr int turn = 10;

cv::Point pixelOf(int point)
{
    return cv::Point(cvRound(screenPoints.at<double>(point, 0)), cvRound(screenPoints.at<double>(point, 1)));
}

// One frame through the program's own path.
inline void frameWork()
{
    refreshDerivedJoints();
    poseFigure();
    renderFrame();
}

// The drawing calls of the frame just drawn, with nothing hovered or
// selected: white limbs, grey outline, the label of currentEdge small and
// red, every other label small and green.
FloorFrame floorOfLastFrame()
{
    FloorFrame f;
    for (int i = 0; i < edgeCount; i++) {
        const bool limb = i < servoEdgeCount;
        f.lines.push_back({pixelOf(edgeEnds[i][0]), pixelOf(edgeEnds[i][1]),
                           limb ? cv::Scalar(255, 255, 255, 0) : cv::Scalar(128, 128, 128, 0), limb ? 3 : 1});
    }
    for (int i = 0; i < edgeCount; i++) {
        const int j = edgeJoint[i];
        if (j == -1)
            continue;
        char text[32];
        if (isViewJoint(j))
            std::snprintf(text, sizeof text, "%c:%d", "XYZ"[j - firstViewJoint], jointAngle[j]);
        else
            std::snprintf(text, sizeof text, "D%d:%d", j, positionFromAngle(jointAngle[j]));
        const cv::Scalar colour = i == currentEdge ? cv::Scalar(0, 0, 255, 0) : cv::Scalar(0, 255, 0, 0);
        f.labels.push_back({text, pixelOf(edgeEnds[i][1]) + cv::Point(5, 10), 0.4, colour, 1});
    }
    return f;
}

inline void drawLines(const FloorFrame& f, cv::Mat& canvas)
{
    for (const LineToDraw& l : f.lines)
        cv::line(canvas, l.a, l.b, l.colour, l.thickness, cv::LINE_8, 0);
}

inline void drawLabels(const FloorFrame& f, cv::Mat& canvas)
{
    for (const LabelToDraw& l : f.labels)
        cv::putText(canvas, l.text, l.origin, cv::FONT_HERSHEY_SIMPLEX, l.scale, l.colour, l.thickness, cv::LINE_AA,
                    false);
}

inline void drawFloor(const FloorFrame& f, cv::Mat& canvas)
{
    gridCanvas.copyTo(canvas);
    drawLines(f, canvas);
    drawLabels(f, canvas);
}

// The floor of the frame with the turning joint at angle, checked to draw
// exactly the frame that the program draws.
bool buildFloor(int angle, FloorFrame& floor)
{
    jointAngle[turningJoint] = angle;
    frameWork();
    floor = floorOfLastFrame();
    cv::Mat canvas = cv::Mat::zeros(frameCanvas.size(), frameCanvas.type());
    drawFloor(floor, canvas);
    return sameImage(canvas, frameCanvas);
}

// One frame of the program, and one of its floor on canvas, each kept from
// the optimiser.
inline void runFrame()
{
    frameWork();
    benchmark::DoNotOptimize(frameCanvas.data);
    benchmark::ClobberMemory();
}

inline void runFloor(const FloorFrame& floor, cv::Mat& canvas)
{
    drawFloor(floor, canvas);
    benchmark::DoNotOptimize(canvas.data);
    benchmark::ClobberMemory();
}

// The figure and its floor in turn, call after call: the ratio is the one
// judged.
void BM_frameVsFloorMoving(benchmark::State& state)
{
    enterStartState();
    FloorFrame floors[2];
    if (!buildFloor(turn, floors[1]) || !buildFloor(0, floors[0])) {
        state.SkipWithError("the floor draws another frame than renderFrame");
        return;
    }
    cv::Mat canvas = frameCanvas.clone();
    int framePhase = 0, floorPhase = 0;
    runPaired(
        state,
        [&] {
            framePhase ^= 1;
            jointAngle[turningJoint] = framePhase ? turn : 0;
            runFrame();
        },
        [&] {
            floorPhase ^= 1;
            runFloor(floors[floorPhase], canvas);
        });
}
BENCHMARK(BM_frameVsFloorMoving);

// The pieces of the frame work, to see where its time goes.
void BM_pose(benchmark::State& state)
{
    enterStartState();
    for (auto _ : state) {
        refreshDerivedJoints();
        poseFigure();
        benchmark::DoNotOptimize(posedPoints.data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_pose);

void BM_backgroundCopy(benchmark::State& state)
{
    enterStartState();
    for (auto _ : state) {
        gridCanvas.copyTo(frameCanvas);
        benchmark::DoNotOptimize(frameCanvas.data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_backgroundCopy);

// One part of the floor at a time, drawn on a copy of the start frame.
template <typename Part>
void runFloorPart(benchmark::State& state, Part drawPart)
{
    FloorFrame floor;
    buildFloor(0, floor);
    cv::Mat canvas = frameCanvas.clone();
    for (auto _ : state) {
        drawPart(floor, canvas);
        benchmark::DoNotOptimize(canvas.data);
        benchmark::ClobberMemory();
    }
}

void BM_floorLines(benchmark::State& state)
{
    enterStartState();
    runFloorPart(state, drawLines);
}
BENCHMARK(BM_floorLines);

void BM_floorLabels(benchmark::State& state)
{
    enterStartState();
    runFloorPart(state, drawLabels);
}
BENCHMARK(BM_floorLabels);

}  // namespace
