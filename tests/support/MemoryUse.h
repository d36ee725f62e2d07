#pragma once
#include <QString>

// What this process holds in memory, in kB, as Linux counts it (/proc/self/status,
// /proc/self/smaps); -1 where the system does not say.
struct MemoryUse {
    long rss = -1;        // resident pages: ours and the pages of the libraries and fonts we read
    long own = -1;        // of which ours: heap, stacks, data the process changed, window pixels
                          // shared with the display server, and the program's own file
    long anonymous = -1;  // of own: heap, stacks and changed data
    long pixels = -1;     // of own: shared memory (a window's pixels under X11 or Wayland)
    long pss = -1;        // resident, a page mapped by n processes counted 1/n
    long libraries() const { return rss < 0 || own < 0 ? -1 : rss - own; }
    QString describe() const;  // one line, in MB, for a report or a failure message
    // The figures in kB on one line that FindCounters reads back from another process's output.
    QString counters() const;
};

// `own` leaves out the clean pages of files other than the program: the shared libraries and
// fonts that the system keeps once for every program that maps them.
MemoryUse ReadMemoryUse();

// The last line of `output` written by MemoryUse::counters(); all -1 when there is none.
MemoryUse FindCounters(const QString& output);
