#pragma once

// Makes every database file opened from now on count its syncs (a VFS over the default one).
void RegisterCountingVfs();

// Disk syncs and commits of the current project's connection since construction. Create it
// after the project is connected; syncs are counted once RegisterCountingVfs() ran.
class DiskCounter {
public:
    DiskCounter();
    ~DiskCounter();
    DiskCounter(const DiskCounter&) = delete;
    DiskCounter& operator=(const DiskCounter&) = delete;
    long syncs() const;
    long commits() const;

private:
    long syncs0_ = 0;
    long commits0_ = 0;
};
