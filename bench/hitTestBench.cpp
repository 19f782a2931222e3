// One pointer-move event with no edit in progress: the hover hit test over
// the 34 lines of the start frame, with the pointer over nothing (every line
// is tested) and over the last limb, edge 15.

#include <benchmark/benchmark.h>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "interaction/mouseHandler.h"
#include "tools/support/allocationCounter.h"
#include "view/frameRenderer.h"
#include "view/projection.h"
#include "view/startState.h"

namespace {

constexpr int lastLimb = servoEdgeCount - 1;

void setUpFrame()
{
    enterStartState();
    refreshDerivedJoints();
    poseFigure();
    renderFrame();
}

// Midpoint of the edge's two ends, as the hit test truncates them.
void edgeMiddle(int edge, int& x, int& y)
{
    const int a = edgeEnds[edge][0], b = edgeEnds[edge][1];
    x = (static_cast<int>(screenPoints.at<double>(a, 0)) + static_cast<int>(screenPoints.at<double>(b, 0))) / 2;
    y = (static_cast<int>(screenPoints.at<double>(a, 1)) + static_cast<int>(screenPoints.at<double>(b, 1))) / 2;
}

void runMoves(benchmark::State& state, int x, int y, int expectedEdge)
{
    onMouse(cv::EVENT_MOUSEMOVE, x, y, 0, nullptr);
    if (activeEdge != expectedEdge || editActive) {
        state.SkipWithError("the pointer is not where the benchmark wants it");
        return;
    }
    startCountingAllocations();
    for (auto _ : state) {
        onMouse(cv::EVENT_MOUSEMOVE, x, y, 0, nullptr);
        benchmark::DoNotOptimize(activeEdge);
        benchmark::ClobberMemory();
    }
    // Counted once: adding a counter to the report allocates itself.
    const double allocations = static_cast<double>(stopCountingAllocations().blocks);
    state.counters["allocs"] = allocations;
    state.counters["allocs_per_iter"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

void BM_hitTestOverNothing(benchmark::State& state)
{
    setUpFrame();
    // The top right corner: the figure and the axis indicator are far away.
    runMoves(state, 540, 5, -1);
}
BENCHMARK(BM_hitTestOverNothing);

void BM_hitTestOverLastLimb(benchmark::State& state)
{
    setUpFrame();
    int x = 0, y = 0;
    edgeMiddle(lastLimb, x, y);
    runMoves(state, x, y, lastLimb);
}
BENCHMARK(BM_hitTestOverLastLimb);

}  // namespace
