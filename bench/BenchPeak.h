#pragma once
// Shared by the benchmark programs. Each measured operation has two benchmarks, named
// "<Operation>/Ours" and "<Operation>/Raw" (raw SQLite or raw Qt doing the same work with
// statements prepared once), each taking the row count as its argument. scripts/bench runs every
// benchmark alone in a fresh process, ours and raw in turn, so the "peak_mb" counter is that one
// operation's own.
//
// peak_mb is the growth of the resident size inside the operation: ResetPeak, called once the
// data is made and just before the timed loop, forgets the peak so far and notes the resident
// size; ReportPeak, at the end, gives the peak since less that size.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace qor::bench {

// A field of /proc/self/status ("VmHWM:", "VmRSS:") in megabytes.
inline double StatusMB(const char* field)
{
    double kb = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0) {
                std::sscanf(line + length, "%lf", &kb);
                break;
            }
        std::fclose(status);
    }
    return kb / 1024.0;
}

inline double& PeakBaselineMB()
{
    static double baseline = 0;
    return baseline;
}

// Peak resident set size of this process in megabytes (VmHWM).
inline double PeakMemoryMB() { return StatusMB("VmHWM:"); }

// Starts the measure of the operation's own memory: the kernel forgets the peak so far (when it
// lets us; the peak then counts from the start) and the current resident size is the baseline.
inline void ResetPeak()
{
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    PeakBaselineMB() = StatusMB("VmRSS:");
}

// Records the peak growth since ResetPeak as the benchmark's "peak_mb" counter; call at the end.
inline void ReportPeak(benchmark::State& state)
{
    state.counters["peak_mb"] = benchmark::Counter(PeakMemoryMB() - PeakBaselineMB());
}

}  // namespace qor::bench
