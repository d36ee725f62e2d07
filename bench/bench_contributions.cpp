// The contributions computation on a project with full lists: one commit when the profit moves,
// nothing written when nothing changed.
#include <benchmark/benchmark.h>

#include "Report.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Query.h"
#include "inputs/Contributions.h"
#include "support/TestSupport.h"

namespace {

// A project whose Madelin and spouse lists hold their ten lines each.
void FillLists() {
    Query(QStringLiteral("Delete from Taux where Cle_Taux >= 15")).exec();
    Transaction t;
    Query q(QStringLiteral(
        "Insert into Taux (Cle_Taux,Nom_Taux,Montant_Taux) values (:K,'Contrat',:M)"));
    for (int i = 0; i < RateListRowCount; ++i) {
        q.bind(QStringLiteral("K"), MadelinFirstKey + i).bind(QStringLiteral("M"), 100 * i);
        q.exec();
        q.bind(QStringLiteral("K"), SpouseFirstKey + i).bind(QStringLiteral("M"), 50 * i);
        q.exec();
    }
    t.commit();
}

void BM_ComputeContributions(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    FillLists();
    DiskCounter counter;
    int i = 0;
    for (auto _ : state) ComputeContributions(30000 + 10 * (i++ % 2));  // every amount moves
    ReportDiskCounters(state, counter, "compute");
}
BENCHMARK(BM_ComputeContributions)->Unit(benchmark::kMicrosecond);

void BM_ComputeContributionsUnchanged(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    FillLists();
    ComputeContributions(30000);
    DiskCounter counter;
    for (auto _ : state) ComputeContributions(30000);
    ReportDiskCounters(state, counter, "compute");
}
BENCHMARK(BM_ComputeContributionsUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
