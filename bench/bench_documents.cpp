// The client document of 40 lines on two pages: its lines priced, its totals, its pages laid out
// and written as a PDF file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "documents/DocumentPage.h"
#include "support/SampleDocuments.h"

namespace {

void BM_ClientDocumentPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("DEVIS_D2026-0001.pdf"));
    for (auto _ : state) {
        const ClientDocument doc = FortyLineQuote(12.5);
        const QByteArray pdf = DocumentPdf(doc);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
            state.SkipWithError("écriture impossible");
            break;
        }
    }
    state.counters["pages"] = LayOutDocument(FortyLineQuote(12.5)).pages.size();
}
BENCHMARK(BM_ClientDocumentPdf)->Unit(benchmark::kMillisecond);

}  // namespace
