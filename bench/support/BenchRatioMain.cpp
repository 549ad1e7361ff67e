// The benchmark programs' main: Google Benchmark's console output, then the
// ratio of each registered pair.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/BenchRatios.h"

namespace
{
// Benchmark files register their pairs during static initialization, in no fixed order between
// files. A function-local static is built on first use, so it exists whichever file comes first.
std::vector<std::pair<std::string, std::string>>& RegisteredPairs()
{
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}

// Seconds per unit of work: per item or per byte when the run counts them,
// else per iteration (per thread's iteration for threaded runs).
struct Cost
{
    double secondsPerUnit = 0;
    const char* unit = "iteration";
};

// The item rate is preferred over the byte rate, and a missing or zero rate is passed over, so
// there is no division by zero. A rate of 2,000,000 items per second gives 0.0000005 seconds per
// item.
Cost CostOf(const benchmark::BenchmarkReporter::Run& run)
{
    for (const char* counter : {"items_per_second", "bytes_per_second"})
    {
        const auto found = run.counters.find(counter);
        if (found != run.counters.end() && found->second.value > 0)
            return {1.0 / found->second.value, counter[0] == 'i' ? "item" : "byte"};
    }
    return {run.GetAdjustedRealTime(), "iteration"};
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the run.
        for (const Run& run : runs)
        {
            // A failed run stores no cost, so PrintRatios leaves out its pair.
            if (run.error_occurred)
                continue;
            // emplace keeps the first cost stored under a name, while the median overwrites it.
            // The median is filed under run_name, which lacks the aggregate suffix, so both use
            // the same key.
            if (run.run_type == Run::RT_Iteration)
                m_Costs.emplace(run.benchmark_name(), CostOf(run));
            else if (run.aggregate_name == "median")
                m_Costs[run.run_name.str()] = CostOf(run);
        }
    }

    void PrintRatios() const
    {
        bool first = true;
        for (const auto& [name, cost] : m_Costs)
        {
            for (const auto& [ours, baseline] : RegisteredPairs())
            {
                // A prefix match lets arguments follow the name.
                // "BM_TransformVerticesPortableLoop/1000" also matches "BM_TransformVertices", but
                // the baseline name built from it has no entry and is skipped.
                if (name.compare(0, ours.size(), ours) != 0)
                    continue;
                // The rest of the name is carried over: "BM_DeformSkinnedMesh/4" looks for
                // "BM_SkinningMemoryBound/4".
                const auto found = m_Costs.find(baseline + name.substr(ours.size()));
                if (found == m_Costs.end() || found->second.secondsPerUnit <= 0)
                    continue;
                if (first)
                    std::printf("\nRatios (time per %s against the baseline's):\n", cost.unit);
                first = false;
                std::printf("  %-55s %6.2fx  %s\n", name.c_str(), cost.secondsPerUnit / found->second.secondsPerUnit,
                            found->first.c_str());
            }
        }
    }

private:
    std::map<std::string, Cost> m_Costs;
};
} // namespace

// Returns true so that a file can call it from the initializer of a namespace-scope constant,
// which runs before main.
bool RegisterBenchRatio(const std::string& ours, const std::string& baseline)
{
    RegisteredPairs().emplace_back(ours, baseline);
    return true;
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, because the reporter collects the costs while the benchmarks report.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
