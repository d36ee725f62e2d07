// The client's quote of a project quote of 40 lines on two pages: its lines read and priced, its
// totals, its pages laid out, written as a PDF file. Under 50 ms, as a craftsman waits for it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/Numbers.h"
#include "data/Query.h"
#include "documents/DocumentPage.h"
#include "documents/Identity.h"
#include "quotes/QuoteDocument.h"
#include "quotes/Quotes.h"
#include "support/SampleDocuments.h"
#include "support/TestSupport.h"

namespace {

// A quote of 40 lines at odd amounts, ten a category; returns its number.
int FortyLineProjectQuote() {
    Query(QStringLiteral("Update Rubriques set Total_Rubrique = 30000 where cle_rubrique = 1"))
        .exec();
    Query(QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (0,0,3), "
                         "(3,3,42.37), (3,2,1.37)"))
        .exec();
    SellerIdentity s = SamplePlumber();
    s.siret = QStringLiteral("123 456 789 00015");
    SaveSellerIdentity(s);
    QuoteHeaderInput in{QStringLiteral("MARTIN"), QStringLiteral("Jean"), BillingCaseLabel(3),
                        QStringLiteral("20"),     QStringLiteral("12"),   QStringLiteral("10")};
    in.adresse = QStringLiteral("4 impasse des Acacias");
    in.codePostal = QStringLiteral("69100");
    in.ville = QStringLiteral("Villeurbanne");
    const int num = CreateQuote(in);
    QuoteSheet sheet(num);
    for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
        sheet.selectView(c);
        for (int r = 0; r < 10; ++r) {
            const int i = (c - 1) * 10 + r;
            sheet.typeCell(
                r, ColNature,
                QStringLiteral("Ouvrage n° %1\u00a0: fourniture et pose, finitions comprises")
                    .arg(i + 1));
            sheet.typeCell(r, ColCost,
                           QString::number(c == QuoteLabour ? 1 + i % 13 : 17 + (i * 733) % 1949));
        }
    }
    return num;
}

void BM_ClientQuotePdf(benchmark::State& state) {
    TempAppData app;
    app.openNewProject(QStringLiteral("BENCH"));
    const int num = FortyLineProjectQuote();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("DEVIS_D2026-0001_MARTIN.pdf"));
    for (auto _ : state) {
        const QByteArray pdf = DocumentPdf(BuildClientQuote(num));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
            state.SkipWithError("écriture impossible");
            break;
        }
    }
    const ClientDocument doc = BuildClientQuote(num);
    state.counters["lines"] = doc.lines.size();
    state.counters["pages"] = LayOutDocument(doc).pages.size();
}
BENCHMARK(BM_ClientQuotePdf)->Unit(benchmark::kMillisecond);

}  // namespace
