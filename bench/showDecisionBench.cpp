// Two ways to decide whether a frame must be shown, each for a still frame
// (nothing changed: the whole comparison runs and finds no difference) and a
// moving one (the view turns by 10 degrees and back on alternate frames):
//
//   from inputs  frameMustBeShown (view/shownFrame.cpp): the posed points,
//                joint angles, highlight state and grid compared with those
//                of the frame last shown, and recorded when they differ;
//   from pixels  the drawn 550 x 400 frame compared with a copy of the one
//                last shown, and copied when it differs.
//
// Both are exact. The program uses the cheaper, which these figures name.

#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/core.hpp>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "view/frameRenderer.h"
#include "view/shownFrame.h"
#include "view/startState.h"

namespace {

constexpr int turningJoint = viewYJoint;
constexpr int turn = 10;

// The pixel way: true when frame differs from lastShown, which then takes
// its pixels.
bool pixelsDiffer(const cv::Mat& frame, cv::Mat& lastShown)
{
    if (lastShown.size == frame.size && lastShown.type() == frame.type() &&
        std::memcmp(lastShown.data, frame.data, frame.total() * frame.elemSize()) == 0)
        return false;
    frame.copyTo(lastShown);
    return true;
}

// The pose and the drawn frame of the start scene with the view turned by angle.
struct Drawn {
    cv::Mat pose, frame;
};

Drawn drawnWithTurn(int angle)
{
    jointAngle[turningJoint] = angle;
    refreshDerivedJoints();
    poseFigure();
    renderFrame();
    return {posedPoints.clone(), frameCanvas.clone()};
}

void BM_showDecisionFromInputsStill(benchmark::State& state)
{
    enterStartState();
    drawnWithTurn(0);
    forgetShownFrame();
    frameMustBeShown();
    for (auto _ : state)
        benchmark::DoNotOptimize(frameMustBeShown());
}
BENCHMARK(BM_showDecisionFromInputsStill);

void BM_showDecisionFromInputsMoving(benchmark::State& state)
{
    enterStartState();
    Drawn drawn[2] = {drawnWithTurn(0), drawnWithTurn(turn)};
    forgetShownFrame();
    int phase = 0;
    for (auto _ : state) {
        phase ^= 1;
        jointAngle[turningJoint] = phase ? turn : 0;
        posedPoints = drawn[phase].pose;  // the pose solver's result, without its work
        benchmark::DoNotOptimize(frameMustBeShown());
    }
}
BENCHMARK(BM_showDecisionFromInputsMoving);

void BM_showDecisionFromPixelsStill(benchmark::State& state)
{
    enterStartState();
    const Drawn drawn = drawnWithTurn(0);
    cv::Mat lastShown = drawn.frame.clone();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pixelsDiffer(drawn.frame, lastShown));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_showDecisionFromPixelsStill);

void BM_showDecisionFromPixelsMoving(benchmark::State& state)
{
    enterStartState();
    const Drawn drawn[2] = {drawnWithTurn(0), drawnWithTurn(turn)};
    cv::Mat lastShown = drawn[0].frame.clone();
    int phase = 0;
    for (auto _ : state) {
        phase ^= 1;
        benchmark::DoNotOptimize(pixelsDiffer(drawn[phase].frame, lastShown));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_showDecisionFromPixelsMoving);

}  // namespace
