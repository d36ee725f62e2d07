#pragma once

// Makes every database file opened from now on count its syncs (a VFS over the default one).
void RegisterCountingVfs();

// From now on the `n`-th write, sync, truncation or deletion of a file (once RegisterCountingVfs()
// ran) kills this process on the spot, as a power cut would: for a child process of a test.
void DieAtDiskOperation(long n);

// While it lives, every write into a file opened under a folder of this name fails as on a full
// disk (once RegisterCountingVfs() ran).
class FullDisk {
public:
    explicit FullDisk(const char* folderName);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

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
