// A quote full of lines (16 in each of the four categories): a typed cost with the save of its
// category and the totals, and a header edit repricing every line. Each one commit.
#include <benchmark/benchmark.h>

#include "Report.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "quotes/QuotePrint.h"
#include "quotes/QuoteReport.h"
#include "quotes/Quotes.h"
#include "support/TestSupport.h"

namespace {

void SetCoefficient(int cas, int key, double value) {
    Query q(QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (:C,:K,:V)"));
    q.bind(QStringLiteral("C"), cas)
        .bind(QStringLiteral("K"), key)
        .bind(QStringLiteral("V"), value);
    q.exec();
}

// A project with one quote of 64 lines; returns its number.
int FullQuote() {
    Query(QStringLiteral("Update Rubriques set Total_Rubrique = 30000 where cle_rubrique = 1"))
        .exec();
    SetCoefficient(3, 3, 42.5);
    SetCoefficient(3, 2, 1.35);
    const int num = CreateQuote({QStringLiteral("L'Atelier d'Éloïse"), QStringLiteral("Zoé"),
                                 BillingCaseLabel(3), QStringLiteral("20"), QStringLiteral("20"),
                                 QStringLiteral("10")});
    QuoteSheet sheet(num);
    for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
        sheet.selectView(c);
        for (int r = 0; r < QuoteGridRows; ++r) {
            sheet.typeCell(r, 0, QStringLiteral("Ligne %1 de la catégorie %2").arg(r + 1).arg(c));
            sheet.typeCell(r, 1, QString::number(100 + 7 * r));
        }
    }
    return num;
}

void BM_QuoteGridEdit(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    QuoteSheet sheet(FullQuote());
    sheet.selectView(QuoteSupplies);
    DiskCounter counter;
    int i = 0;
    for (auto _ : state) {
        sheet.typeCell(i % QuoteGridRows, 1, QString::number(200 + i % 97));
        benchmark::DoNotOptimize(sheet.quoteTotalWithVat());
        ++i;
    }
    ReportDiskCounters(state, counter, "edit");
}
BENCHMARK(BM_QuoteGridEdit)->Unit(benchmark::kMillisecond);

void BM_QuoteHeaderEdit(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    const int num = FullQuote();
    DiskCounter counter;
    int i = 0;
    for (auto _ : state) {
        ReviseQuoteHeader(
            num,
            {QStringLiteral("L'Atelier d'Éloïse"), QStringLiteral("Zoé"), BillingCaseLabel(3),
             QStringLiteral("20"), QString::number(10 + i % 20), QStringLiteral("10")},
            QStringLiteral("Notes"));
        ++i;
    }
    ReportDiskCounters(state, counter, "header");
}
BENCHMARK(BM_QuoteHeaderEdit)->Unit(benchmark::kMillisecond);

// The printed quote of a full quote: its rows and texts, the page laid out and written as PDF.
void BM_QuotePdf(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    const int num = FullQuote();
    for (auto _ : state) benchmark::DoNotOptimize(QuotePdf(BuildQuoteReport(num)).size());
}
BENCHMARK(BM_QuotePdf)->Unit(benchmark::kMillisecond);

}  // namespace
