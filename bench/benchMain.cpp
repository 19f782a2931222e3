// Runs the benchmarks as usual, then prints each figure beside its floor:
// the ratio of the two from this same run, and whether the target is met.
// With repetitions, each figure is the median over the repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs the benchmarks that match the filter Initialize has read, and hands their results to
// reporter.
std::size_t runAllSelected(benchmark::BenchmarkReporter* reporter)
{
    return benchmark::RunSpecifiedBenchmarks(reporter);
}

// What is known of one benchmark. The three maps share their keys. Single repetitions feed values
// and aggregates feed the other two; when only aggregates are reported, values stays empty, so the
// readers below look at the aggregates first.
struct Measured {
    std::map<std::string, std::vector<double>> values;  // per repetition: cpu_ns, real_ns and every counter
    std::map<std::string, double> medians;              // from the median aggregate, when there is one
    std::map<std::string, double> largest;              // from the max aggregate, when there is one
    // Once this is set, valueOf and largestOf treat the benchmark as not measured, even if other
    // repetitions went well.
    std::string error;
};

// Filled by SummaryReporter while the benchmarks run and read by the print functions afterwards;
// the key is the benchmark function's name.
std::map<std::string, Measured> measured;

// A benchmark, by its name, and what the summary calls it.
struct Labelled {
    const char* label;
    const char* name;
};

// The library gives times in the unit each benchmark chose; the summary compares them, so they are
// brought to one unit here: 2.5 in microseconds becomes 2500.
double nanoseconds(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
        case benchmark::kSecond:
            return value * 1e9;
        case benchmark::kMillisecond:
            return value * 1e6;
        case benchmark::kMicrosecond:
            return value * 1e3;
        // Nanoseconds need no scaling.
        default:
            return value;
    }
}

// Listens in on the results on their way to the console: each run is noted in measured, then the
// same list goes on to ConsoleReporter, which prints its usual table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // OO_Tabular alone gives the counters columns of their own and leaves colour off.
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // The entry is made even for a run that failed, so whyMissing can tell a failure from
            // a benchmark that was filtered out. function_name leaves out arguments, so runs of
            // one function with different arguments would share an entry.
            Measured& m = measured[run.run_name.function_name];
            if (run.error_occurred) {
                m.error = run.error_message;
                continue;
            }
            std::map<std::string, double> v;
            v["cpu_ns"] = nanoseconds(run.GetAdjustedCPUTime(), run.time_unit);
            v["real_ns"] = nanoseconds(run.GetAdjustedRealTime(), run.time_unit);
            for (const auto& c : run.counters)
                v[c.first] = c.second.value;
            // An aggregate must not be counted as a repetition, or it would shift the medians.
            // Mean and standard deviation are therefore dropped here; a max aggregate comes only
            // from a benchmark that asks for that statistic.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m.medians = v;
                else if (run.aggregate_name == "max")
                    m.largest = v;
                continue;
            }
            for (const auto& e : v)
                m.values[e.first].push_back(e.second);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Works on a copy, because it sorts. v must not be empty, which valueOf checks before the call. 3,
// 1, 2 gives 2; 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One value of a benchmark, the median over its repetitions; -1 when the
// benchmark did not run.
double valueOf(const std::string& name, const std::string& key)
{
    // find, not [], so that asking for a benchmark adds no entry; an added one would make
    // whyMissing say "not measured" instead of "not run".
    const auto it = measured.find(name);
    if (it == measured.end() || !it->second.error.empty())
        return -1;
    const Measured& m = it->second;
    // The library's own median comes first; the single repetitions serve when there is no such
    // aggregate or it lacks the key.
    const auto fromAggregate = m.medians.find(key);
    if (fromAggregate != m.medians.end())
        return fromAggregate->second;
    const auto values = m.values.find(key);
    return values == m.values.end() || values->second.empty() ? -1 : median(values->second);
}

// The largest value over the repetitions (for allocation counts).
double largestOf(const std::string& name, const std::string& key)
{
    const auto it = measured.find(name);
    if (it == measured.end() || !it->second.error.empty())
        return -1;
    // Looks first at the max aggregate, then at the single repetitions, and last at what valueOf
    // finds.
    const auto fromAggregate = it->second.largest.find(key);
    if (fromAggregate != it->second.largest.end())
        return fromAggregate->second;
    const auto values = it->second.values.find(key);
    if (values == it->second.values.end() || values->second.empty())
        return valueOf(name, key);
    // A median would hide an allocation made in one repetition only: counts of 0, 0 and 3 have the
    // median 0 but the largest value 3.
    return *std::max_element(values->second.begin(), values->second.end());
}

// Explains a -1 from valueOf: no entry means the benchmark never reported, an entry with an error
// gives the library's message, and an entry without one lacks the key that was asked for.
std::string whyMissing(const std::string& name)
{
    const auto it = measured.find(name);
    if (it == measured.end())
        return "not run (filtered out)";
    return it->second.error.empty() ? "not measured" : it->second.error;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void printTime(const char* label, double ns)
{
    // ns is in nanoseconds whichever unit is printed: 9999 prints as 9999.0 ns, 12345 as 12.3 us.
    if (ns >= 1e4)
        std::printf("  %-50s %10.1f us\n", label, ns / 1e3);
    else
        std::printf("  %-50s %10.1f ns\n", label, ns);
}

// A paired benchmark: the figure and the floor timed call after call.
// Returns the figure's time, or -1.
double printPaired(const char* title, const std::string& paired, const char* figure, const char* floor, double target)
{
    std::printf("%s\n", title);
    // The benchmark itself supplies all three as counters. r is the median of the ratios, not the
    // ratio of the two medians, so it can differ a little from f / b as printed.
    const double f = valueOf(paired, "figure_ns"), b = valueOf(paired, "floor_ns"), r = valueOf(paired, "ratio");
    if (f < 0 || b < 0 || r < 0) {
        std::printf("  not measured: %s\n", whyMissing(paired).c_str());
        return -1;
    }
    printTime(figure, f);
    printTime(floor, b);
    // A ratio equal to the target still counts as met.
    std::printf("  ratio %.3f x, target at most %.2f x: %s\n", r, target, verdict(r <= target));
    return f;
}

// The two exact ways to decide whether a frame must be shown; the program
// decides from inputs, which must be the cheaper in both cases.
void printShowDecision()
{
    std::printf("Show decision: from what draws the frame against from its pixels (CPU time per frame)\n");
    bool measuredAll = true, inputsCheaper = true;
    for (const char* frame : {"Still", "Moving"}) {
        // The names are put together from a stem and Still or Moving, so they must match the
        // registered benchmarks to the letter; a renamed one shows up as not run.
        const std::string inputs = std::string("BM_showDecisionFromInputs") + frame;
        const std::string pixels = std::string("BM_showDecisionFromPixels") + frame;
        const double i = valueOf(inputs, "cpu_ns"), p = valueOf(pixels, "cpu_ns");
        if (i < 0 || p < 0) {
            std::printf("  %s frame not measured: %s\n", frame, whyMissing(i < 0 ? inputs : pixels).c_str());
            // One missing frame holds back the closing verdict, which speaks for both.
            measuredAll = false;
            continue;
        }
        printTime((std::string(frame) + " frame, from inputs (frameMustBeShown)").c_str(), i);
        printTime((std::string(frame) + " frame, from pixels (compare 550 x 400, copy)").c_str(), p);
        // With 20 ns from inputs and 4000 ns from pixels this prints 200 x.
        std::printf("  from inputs %.0f x cheaper\n", p / i);
        inputsCheaper = inputsCheaper && i < p;
    }
    if (measuredAll)
        std::printf("  the program decides from inputs, the cheaper in both: %s\n", verdict(inputsCheaper));
}

// A pass of the frame loop in each state; in the still ones it must take
// nothing from the heap in any repetition.
struct PassCase {
    const char* label;
    const char* name;
    // True where the pass must allocate nothing; printPasses gives a verdict for these cases only.
    bool still;
};

const PassCase passCases[] = {
    {"idle: stand-alone, nothing changes", "BM_passIdle", true},
    {"linked to a still robot: one exchange", "BM_passLinked", true},
    {"moving: the view turns a degree a pass", "BM_passMoving", false},
    {"mouse edit held still", "BM_passMouseEdit", true},
    {"keyboard edit held still", "BM_passKeyboardEdit", true},
    {"pointer onto a line and off, pass by pass", "BM_passHoverOnAndOff", false},
};

void printPasses()
{
    std::printf("A pass of the frame loop without the window (framePass): CPU and wall time, heap allocations\n");
    for (const PassCase& c : passCases) {
        const double cpu = valueOf(c.name, "cpu_ns"), wall = valueOf(c.name, "real_ns");
        if (cpu < 0) {
            std::printf("  %-42s not measured: %s\n", c.label, whyMissing(c.name).c_str());
            continue;
        }
        std::printf("  %-42s %8.2f us CPU %8.2f us wall", c.label, cpu / 1e3, wall / 1e3);
        if (c.still) {
            // The largest count, so that one allocating repetition is enough to miss the target.
            // If the allocs counter is absent this is -1, which also prints as MISSED.
            const double a = largestOf(c.name, "allocs");
            std::printf("   %g allocations, target 0: %s\n", a, verdict(a == 0));
        } else {
            std::printf("   %.1f allocations a pass (cv::putText; no target)\n", valueOf(c.name, "allocs_per_iter"));
        }
    }
}

// A time for the table of docs/performance.md: microseconds, or nanoseconds below one.
std::string readmeTime(double ns)
{
    // snprintf cuts off what does not fit, so the buffer cannot be overrun; the micro sign takes
    // two bytes in UTF-8.
    char text[32];
    // 850 gives 850 ns, and 1234 gives 1.2 µs.
    if (ns < 1e3)
        std::snprintf(text, sizeof text, "%.0f ns", ns);
    else
        std::snprintf(text, sizeof text, "%.1f µs", ns / 1e3);
    return text;
}

// The rows of docs/performance.md's table that these benchmarks measure.
void printReadmeRows()
{
    std::printf("Rows for the table of docs/performance.md (Figure | Measured | Floor | Ratio | Target):\n");
    // A benchmark without a CPU time gets no row, so a filtered run prints only the rows it can
    // fill.
    const auto missing = [](const char* name) { return valueOf(name, "cpu_ns") < 0; };
    if (!missing("BM_passIdle"))
        std::printf("| A pass, idle | %s, %g allocations | | | none allocated |\n",
                    readmeTime(valueOf("BM_passIdle", "cpu_ns")).c_str(), largestOf("BM_passIdle", "allocs"));
    if (!missing("BM_passLinked"))
        std::printf("| A pass, linked to a still robot | %s (%s of it CPU), %g allocations | | | none allocated |\n",
                    readmeTime(valueOf("BM_passLinked", "real_ns")).c_str(),
                    readmeTime(valueOf("BM_passLinked", "cpu_ns")).c_str(), largestOf("BM_passLinked", "allocs"));
    if (!missing("BM_passMoving"))
        std::printf("| A pass, moving figure | %s | | | |\n", readmeTime(valueOf("BM_passMoving", "cpu_ns")).c_str());
    if (valueOf("BM_frameVsFloorMoving", "ratio") >= 0) {
        // Wall time of one frame in nanoseconds. 10e6 ns is the 10 ms wait, so 120000 ns comes out
        // as 1.20 %.
        const double f = valueOf("BM_frameVsFloorMoving", "figure_ns");
        std::printf(
            "| Frame work, moving figure | %s (%.2f %% of the 10 ms wait) | %s | %.2f x | ≤ 1.2 x, < 1.5 %% |\n",
            readmeTime(f).c_str(), f / 10e6 * 100, readmeTime(valueOf("BM_frameVsFloorMoving", "floor_ns")).c_str(),
            valueOf("BM_frameVsFloorMoving", "ratio"));
    }
    const Labelled hits[] = {{"over nothing", "BM_hitTestOverNothing"},
                             {"over the last limb", "BM_hitTestOverLastLimb"}};
    for (const auto& h : hits)
        if (!missing(h.name))
            std::printf("| Hit test, pointer %s | %s, %g allocations | | | < 1 µs, none |\n", h.label,
                        readmeTime(valueOf(h.name, "cpu_ns")).c_str(), largestOf(h.name, "allocs"));
    if (valueOf("BM_servoReadVsRaw", "ratio") >= 0)
        std::printf("| Servo read | %s | %s raw round trip | %.2f x | ≤ 1.2 x |\n",
                    readmeTime(valueOf("BM_servoReadVsRaw", "figure_ns")).c_str(),
                    readmeTime(valueOf("BM_servoReadVsRaw", "floor_ns")).c_str(),
                    valueOf("BM_servoReadVsRaw", "ratio"));
    for (const char* frame : {"Still", "Moving"}) {
        const std::string inputs = std::string("BM_showDecisionFromInputs") + frame;
        const std::string pixels = std::string("BM_showDecisionFromPixels") + frame;
        const double i = valueOf(inputs, "cpu_ns"), p = valueOf(pixels, "cpu_ns");
        // The row needs both times. Its ratio is inputs over pixels, the inverse of the one in
        // printShowDecision: 20 ns against 4000 ns gives 0.005 x.
        if (i >= 0 && p >= 0)
            std::printf(
                "| Show decision, %s frame | %s from inputs | %s from pixels | %.3f x | the cheaper exact one |\n",
                frame[0] == 'S' ? "still" : "moving", readmeTime(i).c_str(), readmeTime(p).c_str(), i / p);
    }
    // One row holds both counts, so it is left out unless both benchmarks ran.
    if (!missing("BM_passMouseEdit") && !missing("BM_passKeyboardEdit"))
        std::printf("| Heap allocations per pass, an edit held still | %g (mouse edit), %g (keyboard edit) | | | 0 |\n",
                    largestOf("BM_passMouseEdit", "allocs"), largestOf("BM_passKeyboardEdit", "allocs"));
}

void printSummary()
{
    if (measured.empty())
        return;  // nothing ran (listing, or a filter that matched nothing)
    std::printf("\nSummary (medians; each ratio from calls made in turn in this run)\n\n");
    printPasses();
    std::printf("\n");
    const double frame = printPaired("Frame work of a changed frame against the draw-only floor (wall time per frame)",
                                     "BM_frameVsFloorMoving", "refreshDerivedJoints + poseFigure + renderFrame",
                                     "copy, 34 lines, 19 labels from points", 1.2);
    // printPaired gives -1 when the pair was not measured, and a share of that would mean nothing.
    if (frame >= 0) {
        // 140000 ns is 1.4 % of the wait and meets the target; the comparison is strict, unlike
        // that of the ratios.
        const double share = frame / 10e6 * 100;
        std::printf("  frame work is %.2f %% of the 10 ms key wait, target under 1.5 %%: %s\n", share,
                    verdict(share < 1.5));
    }
    std::printf("\n");
    for (const char* name : {"BM_hitTestOverNothing", "BM_hitTestOverLastLimb"}) {
        std::printf("Hit test, one pointer-move event, no edit (CPU time per event)\n");
        // Both conditions must hold for the verdict: t is in nanoseconds, so 1000 is the 1 us
        // limit, and a is the worst repetition.
        const double t = valueOf(name, "cpu_ns"), a = largestOf(name, "allocs");
        if (t < 0)
            std::printf("  not measured: %s\n", whyMissing(name).c_str());
        else {
            printTime(name, t);
            std::printf("  heap allocations over all events: %g; target under 1 us and none: %s\n", a,
                        verdict(t < 1000 && a == 0));
        }
        std::printf("\n");
    }
    printPaired("Servo read against a raw round trip of the same line (wall time per exchange)", "BM_servoReadVsRaw",
                "readAllServos", "send 419 bytes, receive the answer line", 1.2);
    std::printf("\n");
    printShowDecision();
    std::printf("\n");
    printReadmeRows();
}

}  // namespace

int main(int argc, char** argv)
{
    // Initialize takes the library's own flags out of argv, so whatever is left after it is
    // unknown and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    runAllSelected(&reporter);
    benchmark::Shutdown();
    // Must follow the run, which fills measured. The verdicts are only printed: a missed target
    // leaves the exit code at 0.
    printSummary();
    return 0;
}
