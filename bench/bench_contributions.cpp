// The contributions computation on a project with full lists, with the original rules (0) and
// the 2026 rules (2026): one commit when the profit moves, nothing written when nothing changed.
// Both stay under 0,1 ms.
#include <benchmark/benchmark.h>

#include "Report.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Query.h"
#include "inputs/ContributionRuleSets.h"
#include "inputs/Contributions.h"
#include "support/TestSupport.h"

namespace {

// A project on the rule set of the benchmark's argument whose Madelin and spouse lists hold their
// ten lines each.
void FillLists(const benchmark::State& state) {
    SwitchRuleSet(RuleSet(state.range(0)));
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
    FillLists(state);
    DiskCounter counter;
    int i = 0;
    for (auto _ : state) ComputeContributions(30000 + 10 * (i++ % 2));  // every amount moves
    ReportDiskCounters(state, counter, "compute");
}
BENCHMARK(BM_ComputeContributions)->Arg(0)->Arg(2026)->Unit(benchmark::kMicrosecond);

void BM_ComputeContributionsUnchanged(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    FillLists(state);
    ComputeContributions(30000);
    DiskCounter counter;
    for (auto _ : state) ComputeContributions(30000);
    ReportDiskCounters(state, counter, "compute");
}
BENCHMARK(BM_ComputeContributionsUnchanged)->Arg(0)->Arg(2026)->Unit(benchmark::kMicrosecond);

}  // namespace
