/*
 * Wraps the default SQLite VFS so tests can count disk syncs, kill the process at a chosen disk
 * operation, or fail writes as on a full disk. Each file SQLite opens is a CountingFile, with the
 * real VFS's file stored right after it in the same allocation; its methods forward to that real
 * file and update the global counters on the way. RegisterCountingVfs() must run before the files
 * are opened, and it makes the wrapper the default VFS. DiskCounter takes snapshots of the global
 * sync and commit totals and hooks the project connection's commits while it lives, so its results
 * are differences since its construction.
 */
#include "support/DiskCounters.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <string>

#include "data/Database.h"

namespace {

// A VFS over the default one that counts the file syncs.
long Syncs = 0;
// Only the commit hook raises this. Syncs, by contrast, counts every file opened through the
// wrapper, not just the project's.
long Commits = 0;
sqlite3_vfs* RealVfs = nullptr;
sqlite3_vfs CountingVfs;
sqlite3_io_methods CountingMethods;

// The disk operation that kills the process (0: none), and how many came so far.
long DieAt = 0;
long DiskOperations = 0;

// While DieAt is zero the count does not advance. With DieAt = 3, the third write, sync,
// truncation or deletion raises SIGKILL before it is forwarded, so that operation never reaches
// the disk.
void CountOperation() {
    if (DieAt > 0 && ++DiskOperations == DieAt) std::raise(SIGKILL);
}

// "/NAME/" while a FullDisk lives.
std::string FullFolder;

// base must stay the first member, so the sqlite3_file* SQLite passes in can be cast back to
// CountingFile.
struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool full;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<CountingFile*>(f)->real;
}

int CountingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                 int* outFlags) {
    auto* f = reinterpret_cast<CountingFile*>(file);
    // There is room after the struct because szOsFile reserves sizeof(CountingFile) plus the real
    // VFS's own size.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // pMethods stays null until the real open succeeds. SQLite does not call xClose on a file
    // whose pMethods is null, so a failed open is never closed through the wrapper.
    f->base.pMethods = nullptr;
    // The "/NAME/" pattern matches only a whole folder component. name is null for SQLite's
    // nameless temporary files, which are never full.
    f->full = !FullFolder.empty() && name && std::strstr(name, FullFolder.c_str());
    const int rc = RealVfs->xOpen(RealVfs, name, f->real, flags, outFlags);
    if (f->real->pMethods) f->base.pMethods = &CountingMethods;
    return rc;
}

}  // namespace

// The static flag makes every call after the first a no-op, so the VFS is never registered twice.
void RegisterCountingVfs() {
    static bool done = false;
    if (done) return;
    done = true;
    RealVfs = sqlite3_vfs_find(nullptr);
    // The copy inherits every method not replaced below, such as xAccess and xFullPathname, from
    // the real VFS. pNext is cleared before the copy is registered.
    CountingVfs = *RealVfs;
    CountingVfs.pNext = nullptr;
    CountingVfs.zName = "velmo-counting";
    CountingVfs.szOsFile = int(sizeof(CountingFile)) + RealVfs->szOsFile;
    CountingVfs.xOpen = CountingOpen;
    // Captureless lambdas convert to the plain function pointers the struct expects. Deletions
    // count towards DieAt too.
    CountingVfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
        CountOperation();
        return RealVfs->xDelete(RealVfs, name, syncDir);
    };

    CountingMethods = sqlite3_io_methods{};
    CountingMethods.iVersion = 1;  // no shared memory or mmap: the project uses a rollback journal
    CountingMethods.xClose = [](sqlite3_file* f) {
        sqlite3_file* r = Real(f);
        const int rc = r->pMethods->xClose(r);
        // Clearing pMethods after closing keeps a closed file from being closed again through the
        // wrapper.
        f->pMethods = nullptr;
        return rc;
    };
    CountingMethods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), b, n, o);
    };
    CountingMethods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        // The full check comes before CountOperation, so a refused write does not count towards
        // DieAt.
        if (reinterpret_cast<CountingFile*>(f)->full) return SQLITE_FULL;
        CountOperation();
        return Real(f)->pMethods->xWrite(Real(f), b, n, o);
    };
    CountingMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        CountOperation();
        return Real(f)->pMethods->xTruncate(Real(f), s);
    };
    CountingMethods.xSync = [](sqlite3_file* f, int flags) {
        ++Syncs;
        CountOperation();
        return Real(f)->pMethods->xSync(Real(f), flags);
    };
    CountingMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
        return Real(f)->pMethods->xFileSize(Real(f), s);
    };
    CountingMethods.xLock = [](sqlite3_file* f, int l) {
        return Real(f)->pMethods->xLock(Real(f), l);
    };
    CountingMethods.xUnlock = [](sqlite3_file* f, int l) {
        return Real(f)->pMethods->xUnlock(Real(f), l);
    };
    CountingMethods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
    };
    CountingMethods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return Real(f)->pMethods->xFileControl(Real(f), op, a);
    };
    CountingMethods.xSectorSize = [](sqlite3_file* f) {
        return Real(f)->pMethods->xSectorSize(Real(f));
    };
    CountingMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    // The second argument, 1, makes this the default VFS for connections opened afterwards without
    // a VFS name.
    sqlite3_vfs_register(&CountingVfs, 1);
}

// Resetting the count makes n count from this call; n = 0 turns the kill off.
void DieAtDiskOperation(long n) {
    DieAt = n;
    DiskOperations = 0;
}

// Only one folder is held at a time: a second FullDisk replaces it, and either destructor clears
// it.
FullDisk::FullDisk(const char* folderName) {
    FullFolder = std::string("/") + folderName + "/";
}

FullDisk::~FullDisk() {
    FullFolder.clear();
}

namespace {

// Returning 0 lets the commit go ahead, since a non-zero return makes SQLite roll the commit back.
int CountCommit(void*) {
    ++Commits;
    return 0;
}

}  // namespace

// The hook goes on only when the project is connected; if it is not, commits() stays 0. The
// snapshots are taken after the hook is installed.
DiskCounter::DiskCounter() {
    if (ProjectDatabase().connected())
        sqlite3_commit_hook(ProjectDatabase().handle(), CountCommit, nullptr);
    syncs0_ = Syncs;
    commits0_ = Commits;
}

DiskCounter::~DiskCounter() {
    if (ProjectDatabase().connected())
        sqlite3_commit_hook(ProjectDatabase().handle(), nullptr, nullptr);
}

// Each result is the difference from the snapshot taken at construction, so several DiskCounters
// can be alive at the same time.
long DiskCounter::syncs() const {
    return Syncs - syncs0_;
}

long DiskCounter::commits() const {
    return Commits - commits0_;
}
