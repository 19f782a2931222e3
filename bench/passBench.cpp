// One pass of the frame loop, the program's own framePass without a window
// (nothing is shown and the key wait returns at once), in each state the
// program can be in: what it costs and what it takes from the heap.
//
//   idle           stand-alone and nothing changes: no pose, no drawing
//   linked         linked to a robot that does not move (the simulator on
//                  127.0.0.1:8080): one read of all servos, then as idle
//   moving         the view turns a degree every pass: posed and drawn
//   mouse edit, keyboard edit, held still: as idle
//   hover on and off: the pointer comes onto a line and leaves it pass by
//                  pass, so that its label is drawn large and small in turn
//
// Every allocation in the process is counted. The still states must take
// nothing; a drawn frame's labels allocate inside OpenCV's cv::putText
// (thickness 2: OpenCV rounds each stroke's ends with polygons it allocates).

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

constexpr int settlingPasses = 5;  // a new state's first passes draw its frame

void startStill()
{
    enterStartState();
    linkUp = false;
    framePass();
}

// The left thigh, edge 13.
constexpr int thigh = 13;

// Times the passes after the state has settled, and counts what they take
// from the heap; before each pass, change() may move the figure.
template <typename Change>
void runPasses(benchmark::State& state, Change change)
{
    for (int i = 0; i < settlingPasses; i++) {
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

void runStillPasses(benchmark::State& state)
{
    runPasses(state, [] {});
}

void BM_passIdle(benchmark::State& state)
{
    startStill();
    runStillPasses(state);
}
BENCHMARK(BM_passIdle)->ComputeStatistics("max", largest);

void BM_passLinked(benchmark::State& state)
{
    enterStartState();
    if (!benchLinkReady()) {
        state.SkipWithError(noServerAnswers);
        return;
    }
    runStillPasses(state);
    if (!linkUp)
        state.SkipWithError("the link went down during the benchmark");
}
BENCHMARK(BM_passLinked)->UseRealTime()->ComputeStatistics("max", largest);

void BM_passMoving(benchmark::State& state)
{
    startStill();
    runPasses(state, [] { jointAngle[viewYJoint] = (jointAngle[viewYJoint] + 1) % 360; });
}
BENCHMARK(BM_passMoving);

// An edit held still, begun by begin(), which says whether it began.
template <typename Begin>
void runEditHeldStill(benchmark::State& state, Begin begin, const char* notBegun)
{
    startStill();
    if (!begin()) {
        state.SkipWithError(notBegun);
        return;
    }
    runStillPasses(state);
}

void BM_passMouseEdit(benchmark::State& state)
{
    const auto pressThigh = [] {
        const cv::Point middle = edgeMiddle(thigh);
        onMouse(cv::EVENT_MOUSEMOVE, middle.x, middle.y, 0, nullptr);
        onMouse(cv::EVENT_LBUTTONDOWN, middle.x, middle.y, 0, nullptr);
        return editActive && !keyboardSelect && activeEdge == thigh;
    };
    runEditHeldStill(state, pressThigh, "the press did not begin a mouse edit of the thigh");
}
BENCHMARK(BM_passMouseEdit)->ComputeStatistics("max", largest);

void BM_passKeyboardEdit(benchmark::State& state)
{
    const auto tab = [] {
        handleKey('\t');
        return editActive && keyboardSelect;
    };
    runEditHeldStill(state, tab, "Tab did not begin a keyboard edit");
}
BENCHMARK(BM_passKeyboardEdit)->ComputeStatistics("max", largest);

void BM_passHoverOnAndOff(benchmark::State& state)
{
    startStill();
    const cv::Point middle = edgeMiddle(thigh);
    bool onLine = false;
    runPasses(state, [&] {
        onLine = !onLine;
        onMouse(cv::EVENT_MOUSEMOVE, onLine ? middle.x : 540, onLine ? middle.y : 5, 0, nullptr);
    });
    if (activeEdge != (onLine ? thigh : -1))
        state.SkipWithError("the pointer did not find the thigh");
}
BENCHMARK(BM_passHoverOnAndOff);

}  // namespace
