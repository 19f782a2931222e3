// Two pieces of work timed in turn, call after call, so that both meet the
// same machine: the same load, the same caches, the same server; which of
// the two goes first alternates, so that neither always follows the other.
// Each side's figure is the median of its calls' wall times, which leaves out
// the calls that another process interrupted.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Runs first, then second; the wall time of each.
template <typename First, typename Second>
void timeInTurn(First& first, Second& second, std::chrono::steady_clock::duration& firstTime,
                std::chrono::steady_clock::duration& secondTime)
{
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    first();
    const auto t1 = clock::now();
    second();
    const auto t2 = clock::now();
    firstTime = t1 - t0;
    secondTime = t2 - t1;
}

template <typename Figure, typename Floor>
void runPaired(benchmark::State& state, Figure figure, Floor floor)
{
    using clock = std::chrono::steady_clock;
    std::vector<double> figureTimes, floorTimes;
    figureTimes.reserve(1 << 16);
    floorTimes.reserve(1 << 16);
    bool figureFirst = true;
    for (auto _ : state) {
        clock::duration figureTime, floorTime;
        if (figureFirst)
            timeInTurn(figure, floor, figureTime, floorTime);
        else
            timeInTurn(floor, figure, floorTime, figureTime);
        figureFirst = !figureFirst;
        if (figureTimes.size() < figureTimes.capacity()) {
            figureTimes.push_back(std::chrono::duration<double, std::nano>(figureTime).count());
            floorTimes.push_back(std::chrono::duration<double, std::nano>(floorTime).count());
        }
    }
    if (figureTimes.empty())
        return;
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double f = median(figureTimes), b = median(floorTimes);
    state.counters["figure_ns"] = f;
    state.counters["floor_ns"] = b;
    state.counters["ratio"] = f / b;
}
