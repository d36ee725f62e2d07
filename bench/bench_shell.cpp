// Opening a project and refreshing the main window's amounts, with the disk syncs of one refresh.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>

#include "data/Database.h"
#include "data/Query.h"
#include "shell/Amounts.h"
#include "shell/AppState.h"
#include "shell/Projects.h"
#include "support/TestSupport.h"

namespace {

// A VFS over the default one that counts the file syncs.
std::atomic<long> Syncs{0};
sqlite3_vfs* RealVfs = nullptr;
sqlite3_vfs CountingVfs;
sqlite3_io_methods CountingMethods;

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int CountingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<CountingFile*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->base.pMethods = nullptr;
    const int rc = RealVfs->xOpen(RealVfs, name, f->real, flags, outFlags);
    if (f->real->pMethods) f->base.pMethods = &CountingMethods;
    return rc;
}

void RegisterCountingVfs() {
    static bool done = false;
    if (done) return;
    done = true;
    RealVfs = sqlite3_vfs_find(nullptr);
    CountingVfs = *RealVfs;
    CountingVfs.pNext = nullptr;
    CountingVfs.zName = "velmo-counting";
    CountingVfs.szOsFile = int(sizeof(CountingFile)) + RealVfs->szOsFile;
    CountingVfs.xOpen = CountingOpen;

    CountingMethods = sqlite3_io_methods{};
    CountingMethods.iVersion = 1;  // no shared memory or mmap: the project uses a rollback journal
    CountingMethods.xClose = [](sqlite3_file* f) {
        sqlite3_file* r = Real(f);
        const int rc = r->pMethods->xClose(r);
        f->pMethods = nullptr;
        return rc;
    };
    CountingMethods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), b, n, o);
    };
    CountingMethods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xWrite(Real(f), b, n, o);
    };
    CountingMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        return Real(f)->pMethods->xTruncate(Real(f), s);
    };
    CountingMethods.xSync = [](sqlite3_file* f, int flags) {
        ++Syncs;
        return Real(f)->pMethods->xSync(Real(f), flags);
    };
    CountingMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
        return Real(f)->pMethods->xFileSize(Real(f), s);
    };
    CountingMethods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    CountingMethods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    CountingMethods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
    };
    CountingMethods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return Real(f)->pMethods->xFileControl(Real(f), op, a);
    };
    CountingMethods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    CountingMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    sqlite3_vfs_register(&CountingVfs, 1);
}

// A project with a household budget, overheads, contributions and the time grid filled in.
std::unique_ptr<TempAppData> PopulatedProject() {
    RegisterCountingVfs();
    auto app = std::make_unique<TempAppData>();
    CreateProject(QStringLiteral("BENCH"));
    LoadCurrentProject();
    Transaction t;
    Query(QStringLiteral("Update Natures set Montant_M = 150 + cle_nature * 10, Montant_B = 0, Montant_T = 0, "
                         "Montant_S = 0, Montant_A = 0, Total_Nature = (150 + cle_nature * 10) * 12"))
        .exec();
    Query(QStringLiteral("Update Rubriques set Total_Rubrique = (Select Sum(Total_Nature) from Natures "
                         "where Natures.cle_rubrique = Rubriques.cle_rubrique)"))
        .exec();
    Query(QStringLiteral("Update Taux set Montant_Taux = 500 + cle_taux * 10 where cle_taux >= 15")).exec();
    Query(QStringLiteral("Update Temps set Nb_Temps = 1600 where cle_temps = 10")).exec();
    Query(QStringLiteral("Update Coefficient set Valeur = 3 where cas = 0")).exec();
    t.commit();
    return app;
}

void BM_OpenProject(benchmark::State& state) {
    auto app = PopulatedProject();
    for (auto _ : state) {
        LoadCurrentProject();
        benchmark::DoNotOptimize(ProfitTotal);
    }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMicrosecond);

void BM_AfficheMontants(benchmark::State& state) {
    auto app = PopulatedProject();
    RefreshAmounts();
    const long before = Syncs.load();
    long refreshes = 0;
    for (auto _ : state) {
        AmountTexts texts = RefreshAmounts();
        benchmark::DoNotOptimize(texts);
        ++refreshes;
    }
    state.counters["syncs_per_refresh"] =
        benchmark::Counter(double(Syncs.load() - before) / double(refreshes ? refreshes : 1));
}
BENCHMARK(BM_AfficheMontants)->Unit(benchmark::kMicrosecond);

}  // namespace
