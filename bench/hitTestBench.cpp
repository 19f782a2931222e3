// One pointer-move event with no edit in progress: the hover hit test over
// the 34 lines of the start frame, with the pointer over nothing (every line
// is tested) and over the last limb, edge 15.

#include <benchmark/benchmark.h>

#include "figure/figureTables.h"
#include "figure/poseSolver.h"
#include "interaction/interactionState.h"
#include "interaction/mouseHandler.h"
#include "tools/support/allocationCounter.h"
#include "tools/support/edgeMiddle.h"
#include "view/frameRenderer.h"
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
    const cv::Point middle = edgeMiddle(lastLimb);
    runMoves(state, middle.x, middle.y, lastLimb);
}
BENCHMARK(BM_hitTestOverLastLimb);

}  // namespace
