// Opening a project and refreshing the main window's amounts, with the disk syncs of one refresh.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProject.h"
#include "Report.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Query.h"
#include "shell/Amounts.h"
#include "shell/Projects.h"
#include "support/TestSupport.h"

namespace {

// A project with a household budget, overheads, contributions and the time grid filled in.
std::unique_ptr<TempAppData> PopulatedProject() {
    return BenchProject(
        {QStringLiteral("Update Taux set Montant_Taux = 500 + cle_taux * 10 where cle_taux >= 15"),
         QStringLiteral("Update Temps set Nb_Temps = 1600 where cle_temps = 10"),
         QStringLiteral("Update Coefficient set Valeur = 3 where cas = 0")});
}

void BM_OpenProject(benchmark::State& state) {
    auto app = PopulatedProject();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadCurrentProject());
    }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMicrosecond);

void BM_AfficheMontants(benchmark::State& state) {
    auto app = PopulatedProject();
    RefreshAmounts();
    DiskCounter counter;
    for (auto _ : state) {
        AmountTexts texts = RefreshAmounts();
        benchmark::DoNotOptimize(texts);
    }
    ReportDiskCounters(state, counter, "refresh");
}
BENCHMARK(BM_AfficheMontants)->Unit(benchmark::kMicrosecond);

}  // namespace
