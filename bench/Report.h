/*
 * Turns a DiskCounter's totals into per-iteration benchmark counters.
 */
#pragma once
#include <benchmark/benchmark.h>

#include "support/DiskCounters.h"

// Adds "syncs/<operation>" and "commits/<operation>" per iteration to the benchmark's counters.
inline void ReportDiskCounters(benchmark::State& state, const DiskCounter& counter,
                               const char* operation) {
    // A run with zero iterations divides by 1, not 0, so 300 syncs over 100 iterations report 3.
    const double n = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters[std::string("syncs/") + operation] =
        benchmark::Counter(double(counter.syncs()) / n);
    state.counters[std::string("commits/") + operation] =
        benchmark::Counter(double(counter.commits()) / n);
}
