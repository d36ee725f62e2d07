// A typed amount on a rubric screen: the line, its category and the totals are stored in one
// transaction with one commit. Counts the commits and disk syncs of each operation.
#include <benchmark/benchmark.h>

#include <QLineEdit>

#include "Report.h"
#include "data/Database.h"
#include "inputs/Rubrics.h"
#include "inputs/UF_benefices.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

namespace {

void BM_TypedAmount(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    RubricSheet sheet(ProfitRubric, 1);
    DiskCounter counter;
    int i = 0;
    for (auto _ : state) {
        sheet.typeAmount(i % 10, 1 + i % 5, QString::number(100 + i % 7));
        ++i;
    }
    ReportDiskCounters(state, counter, "amount");
}
BENCHMARK(BM_TypedAmount)->Unit(benchmark::kMillisecond);

// The same typed through the profit screen's grid: editor commit, rule, store, display.
void BM_TypedAmountInTheScreen(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    Tfrm_Benefices screen;
    screen.selectCategory(1);
    DiskCounter counter;
    int i = 0;
    for (auto _ : state) {
        if (!screen.Grille->editCell(1 + i % 5, i % 10)) state.SkipWithError("no editor");
        screen.Grille->currentEditor()->setText(QString::number(100 + i % 7));
        screen.Grille->commitEdit();
        ++i;
    }
    ReportDiskCounters(state, counter, "amount");
}
BENCHMARK(BM_TypedAmountInTheScreen)->Unit(benchmark::kMillisecond);

// Changing category: stores nothing when nothing was typed, loads 17 lines.
void BM_SelectCategory(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    RubricSheet sheet(OverheadsRubric, 1);
    int i = 0;
    for (auto _ : state) sheet.selectCategory(1 + i++ % 7);
}
BENCHMARK(BM_SelectCategory)->Unit(benchmark::kMicrosecond);

}  // namespace
