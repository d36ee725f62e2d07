// The whole amounts refresh of a full project (contributions, supplies, time totals and both
// billing cases), with the commits and disk syncs of one refresh.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProject.h"
#include "Report.h"
#include "billing/Coefficients.h"
#include "billing/Supplies.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Query.h"
#include "shell/Amounts.h"
#include "shell/Projects.h"
#include "support/TestSupport.h"

namespace {

// Every input filled in: household budget, overheads, contributions, time grid, supplies known by
// their share of turnover, a margin and billing case 3 chosen.
std::unique_ptr<TempAppData> FullProject() {
    auto app = BenchProject(
        {QStringLiteral("Update Taux set Montant_Taux = 500 + cle_taux * 10 where cle_taux >= 3"),
         QStringLiteral("Update Temps set Nb_Temps = 8 where cle_temps = 9"),
         QStringLiteral("Update Coefficient set Valeur = 3 where cas = 0")});
    Transaction t;
    StoreCoefficient(Slot::MarginOnCost, 17.65);
    StoreCoefficient(Slot::SuppliesCoefficient, 1.3);
    StoreCoefficient(Slot::SuppliesMode, TradeShareMode);
    StoreCoefficient(Slot::TradeShare, 12);
    t.commit();
    return app;
}

void BM_BillingRefreshUnchanged(benchmark::State& state) {
    auto app = FullProject();
    RefreshAmounts();
    DiskCounter counter;
    for (auto _ : state) {
        AmountTexts texts = RefreshAmounts();
        benchmark::DoNotOptimize(texts);
    }
    ReportDiskCounters(state, counter, "refresh");
}
BENCHMARK(BM_BillingRefreshUnchanged)->Unit(benchmark::kMicrosecond);

// The overheads change before every refresh: the billing figures are all written again, in the
// refresh's one commit.
void BM_BillingRefreshAfterAChange(benchmark::State& state) {
    auto app = FullProject();
    RefreshAmounts();
    int overheads = 20000;
    long syncs = 0, commits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Query q(
                QStringLiteral("Update Rubriques set Total_Rubrique = :T where cle_rubrique = 2"));
            q.bind(QStringLiteral("T"), overheads += 1000).exec();
        }
        auto counter = std::make_unique<DiskCounter>();
        state.ResumeTiming();
        AmountTexts texts = RefreshAmounts();
        benchmark::DoNotOptimize(texts);
        state.PauseTiming();
        syncs += counter->syncs();
        commits += counter->commits();
        counter.reset();
        state.ResumeTiming();
    }
    const double n = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["syncs/refresh"] = benchmark::Counter(double(syncs) / n);
    state.counters["commits/refresh"] = benchmark::Counter(double(commits) / n);
}
BENCHMARK(BM_BillingRefreshAfterAChange)->Unit(benchmark::kMicrosecond);

}  // namespace
