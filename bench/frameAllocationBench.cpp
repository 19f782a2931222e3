// Heap allocations of the frame loop, 1000 frames in each state the program
// holds while the figure stands still: stand-alone, linked to a robot that
// does not move (one read of all servos a frame, against the simulator on
// 127.0.0.1:8080), during a mouse edit and during a keyboard edit. A frame
// here is one pass of the loop without the window: servo read, pose, the
// show decision, the drawing and the key dispatch (the window's own imshow
// and key wait are OpenCV's). Every allocation in the process is counted.
//
// Two more cases show what changing frames cost, where labels are drawn
// afresh with cv::putText, which allocates inside OpenCV: the view turns by
// a degree every frame, so every label moves (and the Y label changes its
// text); and the pointer comes onto a line and leaves it on alternate frames,
// so that its label is drawn large (thickness 2: OpenCV rounds each stroke's
// ends with polygons it allocates) and small in turn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "benchLink.h"
#include "figure/figureTables.h"
#include "interaction/framePass.h"
#include "interaction/interactionState.h"
#include "interaction/keyCommands.h"
#include "interaction/mouseHandler.h"
#include "link/scriptLink.h"
#include "tools/support/allocationCounter.h"
#include "tools/support/edgeMiddle.h"
#include "view/startState.h"

namespace {

constexpr int countedFrames = 1000;
constexpr int settlingFrames = 5;  // a new state's first frames draw its labels afresh

void startStill()
{
    enterStartState();
    linkUp = false;
    framePass();
}

// The left thigh, edge 13.
constexpr int thigh = 13;

// Counts over the benchmark's frames, after the state has settled; before
// each frame, change() may move the figure.
template <typename Change>
void countFrames(benchmark::State& state, Change change)
{
    for (int i = 0; i < settlingFrames; i++) {
        change();
        framePass();
    }
    startCountingAllocations();
    for (auto _ : state) {
        change();
        framePass();
    }
    // Counted before the counters are added: adding them allocates.
    const double allocations = static_cast<double>(stopCountingAllocations().blocks);
    state.counters["allocs"] = allocations;
    state.counters["allocs_per_iter"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

// With repetitions, the summary judges the most any repetition allocated.
double largest(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void countStillFrames(benchmark::State& state)
{
    countFrames(state, [] {});
}

void BM_framesStandAlone(benchmark::State& state)
{
    startStill();
    countStillFrames(state);
}
BENCHMARK(BM_framesStandAlone)->Iterations(countedFrames)->ComputeStatistics("max", largest);

void BM_framesLinked(benchmark::State& state)
{
    enterStartState();
    if (!benchLinkReady()) {
        state.SkipWithError(noServerAnswers);
        return;
    }
    countStillFrames(state);
    if (!linkUp)
        state.SkipWithError("the link went down during the benchmark");
}
BENCHMARK(BM_framesLinked)->Iterations(countedFrames)->UseRealTime()->ComputeStatistics("max", largest);

void BM_framesMouseEdit(benchmark::State& state)
{
    startStill();
    const cv::Point middle = edgeMiddle(thigh);
    onMouse(cv::EVENT_MOUSEMOVE, middle.x, middle.y, 0, nullptr);
    onMouse(cv::EVENT_LBUTTONDOWN, middle.x, middle.y, 0, nullptr);
    if (!editActive || keyboardSelect || activeEdge != thigh) {
        state.SkipWithError("the press did not begin a mouse edit of the thigh");
        return;
    }
    countStillFrames(state);
}
BENCHMARK(BM_framesMouseEdit)->Iterations(countedFrames)->ComputeStatistics("max", largest);

void BM_framesKeyboardEdit(benchmark::State& state)
{
    startStill();
    handleKey('\t');
    if (!editActive || !keyboardSelect) {
        state.SkipWithError("Tab did not begin a keyboard edit");
        return;
    }
    countStillFrames(state);
}
BENCHMARK(BM_framesKeyboardEdit)->Iterations(countedFrames)->ComputeStatistics("max", largest);

void BM_framesViewTurning(benchmark::State& state)
{
    startStill();
    countFrames(state, [] { jointAngle[viewYJoint] = (jointAngle[viewYJoint] + 1) % 360; });
}
BENCHMARK(BM_framesViewTurning)->Iterations(countedFrames);

void BM_framesHoverOnAndOff(benchmark::State& state)
{
    startStill();
    const cv::Point middle = edgeMiddle(thigh);
    bool onLine = false;
    countFrames(state, [&] {
        onLine = !onLine;
        onMouse(cv::EVENT_MOUSEMOVE, onLine ? middle.x : 540, onLine ? middle.y : 5, 0, nullptr);
    });
    if (activeEdge != (onLine ? thigh : -1))
        state.SkipWithError("the pointer did not find the thigh");
}
BENCHMARK(BM_framesHoverOnAndOff)->Iterations(countedFrames);

}  // namespace
