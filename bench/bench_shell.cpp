// Opening a project and refreshing the main window's amounts, with the disk syncs of one refresh.
#include <benchmark/benchmark.h>

#include <memory>

#include "Report.h"
#include "data/AppState.h"
#include "data/Database.h"
#include "data/Query.h"
#include "shell/Amounts.h"
#include "shell/Projects.h"
#include "support/TestSupport.h"

namespace {

// A project with a household budget, overheads, contributions and the time grid filled in.
std::unique_ptr<TempAppData> PopulatedProject() {
    auto app = std::make_unique<TempAppData>();
    CreateProject(QStringLiteral("BENCH"));
    LoadCurrentProject();
    Transaction t;
    Query(QStringLiteral(
              "Update Natures set Montant_M = 150 + cle_nature * 10, Montant_B = 0, Montant_T = 0, "
              "Montant_S = 0, Montant_A = 0, Total_Nature = (150 + cle_nature * 10) * 12"))
        .exec();
    Query(QStringLiteral(
              "Update Rubriques set Total_Rubrique = (Select Sum(Total_Nature) from Natures "
              "where Natures.cle_rubrique = Rubriques.cle_rubrique)"))
        .exec();
    Query(QStringLiteral("Update Taux set Montant_Taux = 500 + cle_taux * 10 where cle_taux >= 15"))
        .exec();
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
    DiskCounter counter;
    for (auto _ : state) {
        AmountTexts texts = RefreshAmounts();
        benchmark::DoNotOptimize(texts);
    }
    ReportDiskCounters(state, counter, "refresh");
}
BENCHMARK(BM_AfficheMontants)->Unit(benchmark::kMicrosecond);

}  // namespace
