#pragma once
#include <benchmark/benchmark.h>

// Makes every database file opened from now on count its syncs (a VFS over the default one).
void RegisterCountingVfs();

// Disk syncs and commits of the current project's connection since construction. Create it
// after the project is connected.
class DiskCounter {
public:
    DiskCounter();
    ~DiskCounter();
    long syncs() const;
    long commits() const;
    // Adds "syncs/<operation>" and "commits/<operation>" per iteration to the benchmark's counters.
    void report(benchmark::State& state, const char* operation) const;

private:
    long syncs0_ = 0;
    long commits0_ = 0;
};
