#pragma once
// Shared by the benchmark programs. Each measured operation has two benchmarks, named
// "<Operation>/Ours" and "<Operation>/Raw" (raw SQLite or raw Qt doing the same work with
// statements prepared once), each taking the row count as its argument. scripts/bench runs every
// benchmark alone in a fresh process with repetitions, so the "peak_mb" counter is the peak
// resident size of that one operation.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace qor::bench {

// Peak resident set size of this process in megabytes (VmHWM).
inline double PeakMemoryMB()
{
    double kb = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                std::sscanf(line + 6, "%lf", &kb);
                break;
            }
        std::fclose(status);
    }
    return kb / 1024.0;
}

// Records the peak resident size as the benchmark's "peak_mb" counter; call at the end of a run.
inline void ReportPeak(benchmark::State& state)
{
    state.counters["peak_mb"] = benchmark::Counter(PeakMemoryMB());
}

}  // namespace qor::bench
