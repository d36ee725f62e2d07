// A typed amount on a rubric screen: the line, its category and the totals are stored in one
// transaction with one commit. Counts the commits of each operation.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QLineEdit>

#include "data/Database.h"
#include "inputs/Rubrics.h"
#include "inputs/UF_benefices.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

namespace {

int Commits = 0;
int CountCommit(void*) {
    ++Commits;
    return 0;
}

struct CommitCounter {
    CommitCounter() {
        Commits = 0;
        sqlite3_commit_hook(ProjectDatabase().handle(), CountCommit, nullptr);
    }
    ~CommitCounter() { sqlite3_commit_hook(ProjectDatabase().handle(), nullptr, nullptr); }
};

void BM_TypedAmount(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    RubricSheet sheet(ProfitRubric, 1);
    CommitCounter counter;
    int i = 0;
    for (auto _ : state) {
        sheet.typeAmount(i % 10, 1 + i % 5, QString::number(100 + i % 7));
        ++i;
    }
    state.counters["commits/amount"] = benchmark::Counter(double(Commits) / double(state.iterations()));
}
BENCHMARK(BM_TypedAmount)->Unit(benchmark::kMillisecond);

// The same typed through the profit screen's grid: editor commit, rule, store, display.
void BM_TypedAmountInTheScreen(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    Tfrm_Benefices screen;
    screen.selectCategory(1);
    CommitCounter counter;
    int i = 0;
    for (auto _ : state) {
        if (!screen.Grille->editCell(1 + i % 5, i % 10)) state.SkipWithError("no editor");
        screen.Grille->currentEditor()->setText(QString::number(100 + i % 7));
        screen.Grille->commitEdit();
        ++i;
    }
    state.counters["commits/amount"] = benchmark::Counter(double(Commits) / double(state.iterations()));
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
