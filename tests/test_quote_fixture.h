#pragma once
// What the quote test programs share: a project with billing parameters and quotes, and the text
// of a PDF read back with poppler-utils.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "data/Numbers.h"
#include "data/Query.h"
#include "documents/Identity.h"
#include "quotes/QuotePrint.h"
#include "quotes/Quotes.h"
#include "support/SampleDocuments.h"
#include "support/TestSupport.h"

// A project whose billing parameters the test sets itself: a profit of 30 000, case 3 chosen,
// hourly rate before margin 40 and supplies coefficient 1.5 for case 3, 30 for case 1.
struct QuoteFixture : ProjectFixture {
    QuoteFixture() {
        setProfit(30000);
        setCoefficient(0, 0, 3);
        setCoefficient(3, 3, 40);
        setCoefficient(3, 2, 1.5);
        setCoefficient(1, 1, 30);
    }
    // The plumber of the sample documents, with a SIRET whose key holds, as the project's identity.
    static SellerIdentity setSeller(VatRegime regime = VatRegime::Assujetti) {
        SellerIdentity s = SamplePlumber();
        s.siret = QStringLiteral("123 456 789 00015");
        s.vatRegime = regime;
        SaveSellerIdentity(s);
        return s;
    }
    static void setProfit(int total) {
        Query q(QStringLiteral("Update Rubriques set Total_Rubrique = :T where cle_rubrique = 1"));
        q.bind(QStringLiteral("T"), total).exec();
    }
    static void setCoefficient(int cas, int key, double value) {
        Query del(QStringLiteral("Delete from Coefficient where Cas = :C and Cle_Coeff = :K"));
        del.bind(QStringLiteral("C"), cas).bind(QStringLiteral("K"), key).exec();
        Query ins(
            QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (:C,:K,:V)"));
        ins.bind(QStringLiteral("C"), cas)
            .bind(QStringLiteral("K"), key)
            .bind(QStringLiteral("V"), value)
            .exec();
    }
    // A quote of the worked example (VAT 20, margin 20 on sales, subcontracting 10) with one line
    // of each cost given, supplies to labour hours (0: no line).
    static int quote(const QString& nom = QStringLiteral("MARTIN"), int cas = 3,
                     const QList<int>& costs = {1000, 400, 160, 11}) {
        const int num =
            CreateQuote({nom, QStringLiteral("Jean"), BillingCaseLabel(cas), QStringLiteral("20"),
                         QStringLiteral("20"), QStringLiteral("10")});
        QuoteSheet sheet(num);
        for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
            if (!costs.value(c - 1)) continue;
            sheet.selectView(c);
            sheet.typeCell(0, 0, QStringLiteral("Ligne %1").arg(c));
            sheet.typeCell(0, 1, QString::number(costs.value(c - 1)));
        }
        return num;
    }
};

// What poppler-utils read in a PDF: its pages (0 unless A4), its text laid out as printed (top
// to bottom, then left to right, grouping spaces made plain) and its fonts.
struct PdfFacts {
    int a4Pages = 0;
    QString text;
    QString fonts;
};

inline QString PopplerOutput(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text with its grouping and no-break spaces made plain.
inline QString Plain(QString s) {
    s.replace(QChar(0x202F), QLatin1Char(' '));
    s.replace(QChar(0xA0), QLatin1Char(' '));
    return s;
}

inline PdfFacts ReadPdf(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devis.pdf"));
    SaveExport(path, pdf);
    PdfFacts facts;
    const QString info = PopplerOutput(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (info.contains(QStringLiteral("(A4)"))) facts.a4Pages = pages.captured(1).toInt();
    facts.text = Plain(PopplerOutput(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    facts.fonts = PopplerOutput(QStringLiteral("pdffonts"), {path});
    return facts;
}

// The first of `texts` not found after the one before it; empty when all stand in order.
inline QString MissingInOrder(const QString& page, const QStringList& texts) {
    const QString haystack = Plain(page);
    qsizetype from = 0;
    for (const QString& t : texts) {
        const qsizetype at = haystack.indexOf(Plain(t), from);
        if (at < 0) return t;
        from = at + t.size();
    }
    return QString();
}
