// One readAllServos against the script-server simulator on the loopback,
// against its floor: a raw round trip of the same 419-byte line and the same
// answer, with plain send and receive calls on the same connection to the
// same simulator. The benchmarks skip with an error when nothing answers on
// 127.0.0.1:8080.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "benchLink.h"
#include "figure/jointTables.h"
#include "link/scriptLink.h"
#include "link/servoLink.h"
#include "link/socketPlatform.h"
#include "pairedTiming.h"
#include "tools/support/allocationCounter.h"

namespace {

char rawAnswer[2048];

// Built on first use: readAllCommand belongs to another file's start-up.
const std::string& rawLine()
{
    static const std::string line = readAllCommand + "\r\n";
    return line;
}

// The read-all line out and its answer line back, with nothing but blocking
// send and receive calls; the answer's length with its CR LF, or 0 when the
// connection failed.
std::size_t rawExchange()
{
    if (!sendAll(scriptSocket, rawLine().data(), rawLine().size()))
        return 0;
    std::size_t got = 0;
    while (got < 2 || rawAnswer[got - 2] != '\r' || rawAnswer[got - 1] != '\n') {
        if (got == sizeof rawAnswer)
            return 0;
        const long n = receiveBytes(scriptSocket, rawAnswer + got, sizeof rawAnswer - got);
        if (n <= 0)
            return 0;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// The shared link, checked to answer the read with 24 positions both ways.
bool linkReady()
{
    initJointTables();  // the limits that each answer is clamped to
    if (!benchLinkReady())
        return false;
    const std::size_t n = rawExchange();
    return n > 0 && std::count(rawAnswer, rawAnswer + n, ',') == servoCount - 1;
}

void BM_servoRead(benchmark::State& state)
{
    if (!linkReady()) {
        state.SkipWithError(noServerAnswers);
        return;
    }
    startCountingAllocations();
    for (auto _ : state)
        readAllServos();
    // Counted before the counter is added: adding it allocates.
    const double allocations = static_cast<double>(stopCountingAllocations().blocks);
    state.counters["allocs_per_iter"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    if (!linkUp)
        state.SkipWithError("the link went down during the benchmark");
}
BENCHMARK(BM_servoRead)->UseRealTime();

void BM_rawRoundTrip(benchmark::State& state)
{
    if (!linkReady()) {
        state.SkipWithError(noServerAnswers);
        return;
    }
    for (auto _ : state) {
        if (rawExchange() == 0) {
            state.SkipWithError("the connection failed during the benchmark");
            break;
        }
    }
}
BENCHMARK(BM_rawRoundTrip)->UseRealTime();

// Both in turn, exchange after exchange: the ratio of this benchmark is the
// one judged.
void BM_servoReadVsRaw(benchmark::State& state)
{
    if (!linkReady()) {
        state.SkipWithError(noServerAnswers);
        return;
    }
    runPaired(
        state, [] { readAllServos(); }, [] { benchmark::DoNotOptimize(rawExchange()); });
    if (!linkUp)
        state.SkipWithError("the link went down during the benchmark");
}
BENCHMARK(BM_servoReadVsRaw)->UseRealTime();

}  // namespace
