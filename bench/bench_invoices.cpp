// Issuing a 40-line invoice of the project (its number, its frozen copy, one commit) and writing
// its Factur-X file (two pages, the CII XML, the PDF/A-3 around them). Must stay under 100 ms.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include "documents/Identity.h"
#include "invoices/Invoices.h"
#include "quotes/QuoteDocument.h"
#include "quotes/QuotePrint.h"
#include "support/DiskCounters.h"
#include "test_quote_fixture.h"

namespace {

void BM_IssueAndExportInvoice40Lines(benchmark::State& state) {
    // Registered before the fixture opens its database, since only files opened afterwards count
    // their syncs.
    RegisterCountingVfs();
    QuoteFixture project;
    SellerIdentity s = SamplePlumber();
    s.address = QStringLiteral("12 rue des Lilas");
    s.postcode = QStringLiteral("69003");
    s.city = QStringLiteral("Lyon");
    s.siret = QStringLiteral("123 456 789 00015");
    SaveSellerIdentity(s);
    const int quote = QuoteFixture::quote();
    {
        // The quote is issued and committed once, before the loop, so every iteration only
        // invoices it.
        Transaction t;
        IssueClientQuote(quote, QDate(2026, 6, 1));
        t.commit();
    }
    const QVector<DocumentLine> lines = FortyLineQuote(12.5).lines;
    QTemporaryDir dir;
    const QDate day(2026, 6, 30);
    const QDateTime stamp(day, QTime(9, 0), QTimeZone(7200));
    for (auto _ : state) {
        // Creating and filling the draft is untimed, and each iteration makes a new draft for
        // IssueInvoice to issue.
        state.PauseTiming();
        const int id = CreateInvoice(quote, InvoiceKind::Total, {}, day);
        StoredInvoice draft = LoadInvoice(id);
        draft.lines = lines;
        SaveDraft(draft);
        // Built after the draft is saved, so its commits cover only the issue and the export.
        const DiskCounter issue;
        state.ResumeTiming();
        const StoredInvoice issued = IssueInvoice(id, day);
        SaveExport(QDir(dir.path()).filePath(InvoiceFileTitle(issued) + QStringLiteral(".pdf")),
                   InvoiceFacturXFile(id, stamp));
        state.PauseTiming();
        // Overwritten at each iteration, so the reported figure is the last iteration's commits,
        // not an average.
        state.counters["commits/issue"] = double(issue.commits());
        state.ResumeTiming();
    }
    state.counters["lines"] = lines.size();
}
BENCHMARK(BM_IssueAndExportInvoice40Lines)->Unit(benchmark::kMillisecond);

}  // namespace
