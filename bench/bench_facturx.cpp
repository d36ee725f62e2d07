// The Factur-X file of a 40-line invoice: its two pages drawn on QPdfWriter, the CII XML written
// and the PDF/A-3 assembled around them. Must stay under 100 ms.
#include <benchmark/benchmark.h>

#include <QTimeZone>

#include "invoices/FacturXPdf.h"
#include "support/FacturXFixture.h"

namespace {

void BM_FacturX40Lines(benchmark::State& state) {
    const InvoiceData invoice = FortyLineInvoice();
    const QDateTime stamp(QDate(2026, 6, 30), QTime(9, 0), QTimeZone(7200));
    for (auto _ : state)
        benchmark::DoNotOptimize(FacturXPdf(InvoicePagesPdf(invoice), invoice, stamp).size());
}
BENCHMARK(BM_FacturX40Lines)->Unit(benchmark::kMillisecond);

}  // namespace
