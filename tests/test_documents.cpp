/*
 * Checks the money arithmetic, totals, page layout and exported PDF and DOCX files of client
 * documents. Arithmetic cases call the rounding, line-total, VAT and allocation functions directly
 * and compare exact cents. Layout cases run LayOutDocument and pass the result to two checkers in
 * the anonymous namespace, GeometryFault and PageRulesFault; both return an empty string when
 * nothing is wrong and a French message otherwise. Export cases write files to a temporary folder
 * and read them back with external command-line tools (pdftotext, pdffonts, pdfinfo, LibreOffice),
 * so those programs must be installed. Setting VELMO_KEEP_DOCUMENTS keeps a copy of each produced
 * document for inspection.
 */
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>

#include "data/Errors.h"
#include "documents/ClientDocument.h"
#include "documents/DocumentDocx.h"
#include "documents/DocumentPage.h"
#include "documents/Money.h"
#include "platform/Docx.h"
#include "support/SampleDocuments.h"
#include "support/TestSupport.h"

// Registers ClientDocument with Qt's meta-type system so that layout_data can use it as a QTest
// data column and layout can QFETCH it.
Q_DECLARE_METATYPE(ClientDocument)

namespace {

const QChar NNBSP(0x202F);  // the French grouping
const QChar NBSP(0x00A0);   // before "€" and "%"

QString Euros(const QString& digits) {
    QString s = digits;
    s.replace(QLatin1Char(' '), NNBSP);
    return s + NBSP + QChar(0x20AC);
}

// The text a command prints, or a failure.
QString Run(const QString& program, const QStringList& args, int timeoutMs = 30000) {
    // Returns an empty string if the program cannot start, runs past the timeout or exits
    // non-zero. A program that succeeds but prints nothing also returns empty, so callers cannot
    // tell those cases apart.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// `bytes` written as file `name` of `folder`; its path, empty when it could not be written.
QString Saved(const QByteArray& bytes, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    // The path is returned only when every byte was written. The QFile closes the file when it
    // goes out of scope.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

// Saves the PDF and returns the text extracted with pdftotext, or empty if saving or extraction
// fails. "-layout" keeps each printed row on one output line, so a label and its amount stay side
// by side. "-" sends the text to standard output, where Run collects it.
QString PdfText(const QByteArray& pdf, const QString& folder, const QString& name) {
    const QString path = Saved(pdf, folder, name);
    return path.isEmpty() ? QString()
                          : Run(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Spaces of any kind folded to one, so that the page's columns compare with the values.
QString Folded(QString s) {
    s.replace(NNBSP, QLatin1Char(' '));
    s.replace(NBSP, QLatin1Char(' '));
    return s.simplified();
}

// Where to leave the documents for a look (VELMO_KEEP_DOCUMENTS), or nowhere.
void Keep(const QByteArray& bytes, const QString& name) {
    // When the variable is unset or empty nothing is written. A failed write is ignored, so
    // keeping files never makes a test fail.
    const QString dir = qEnvironmentVariable("VELMO_KEEP_DOCUMENTS");
    if (!dir.isEmpty()) Saved(bytes, dir, name);
}

// Returns the uncompressed bytes of one entry in an in-memory zip archive, or an empty array if
// the archive cannot be opened or the entry does not exist.
QByteArray ZipEntry(const QByteArray& zipBytes, const char* name) {
    zip_error_t error;
    zip_error_init(&error);
    // The last-but-one argument 0 tells libzip not to free the buffer, which still belongs to
    // zipBytes. zipBytes must therefore stay alive until zip_close.
    zip_source_t* src = zip_source_buffer_create(zipBytes.constData(), zipBytes.size(), 0, &error);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    QByteArray out;
    if (!z) {
        // When zip_open_from_source fails, the source still belongs to the caller and must be
        // freed here. Once opening succeeds, zip_close releases it instead.
        if (src) zip_source_free(src);
        return out;
    }
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name, 0);
        // The entry size from zip_stat sets the length of the result buffer before the read fills
        // it.
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

// Texts of the <w:t> elements, and whether one holds a tab.
QStringList RunTexts(const QByteArray& xml, bool* tabInside) {
    QStringList texts;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // The comparison uses only the local name "t", so any element called t matches whatever
        // its namespace prefix. In the DOCX body that means the <w:t> run texts.
        if (r.isStartElement() && r.name() == QLatin1String("t")) {
            const QString t = r.readElementText();
            // The flag is only ever set, never cleared, so the caller must start it at false.
            if (t.contains(QLatin1Char('\t'))) *tabInside = true;
            texts << t;
        }
    }
    // On a parse error the whole list is replaced by a single marker string. Callers test for that
    // marker to detect invalid XML.
    return r.hasError() ? QStringList{QStringLiteral("XML mal formé")} : texts;
}

// The first fault of a layout's geometry: a rectangle outside the printable area, or two that
// overlap on one page.
QString GeometryFault(const DocumentLayout& layout) {
    // The printable area is widened by eps on every side, so a rectangle lying exactly on its
    // border still counts as inside. An overlap counts only when both its width and height exceed
    // eps, so rectangles that merely share an edge pass.
    constexpr double eps = 1e-6;
    const QRectF area = layout.printable.adjusted(-eps, -eps, eps, eps);
    for (int p = 0; p < layout.pages.size(); ++p) {
        const QVector<PageItem>& items = layout.pages[p];
        for (int i = 0; i < items.size(); ++i) {
            const QRectF& a = items[i].rect;
            if (!area.contains(a))
                return QStringLiteral("page %1\u00a0: «\u00a0%2\u00a0» hors de la zone imprimable")
                    .arg(p + 1)
                    .arg(items[i].text.left(40));
            // Every pair of items on a page is compared once, with j starting after i. Items on
            // different pages are never compared.
            for (int j = i + 1; j < items.size(); ++j) {
                const QRectF o = a.intersected(items[j].rect);
                if (o.width() > eps && o.height() > eps)
                    return QStringLiteral("page %1\u00a0: «\u00a0%2\u00a0» sur «\u00a0%3\u00a0»")
                        .arg(p + 1)
                        .arg(items[i].text.left(40), items[j].text.left(40));
            }
        }
    }
    return QString();
}

// The pages where a role shows (index -2: any).
QVector<int> PagesOf(const DocumentLayout& layout, PageRole role, int index = -2) {
    QVector<int> pages;
    for (int p = 0; p < layout.pages.size(); ++p)
        for (const PageItem& it : layout.pages[p])
            if (it.role == role && (index == -2 || it.index == index)) {
                pages << p;
                break;
            }
    return pages;
}

// Drops every whitespace character, so printed and typed text compare equal however the layout
// wrapped or split them. For example "Accès par\nla cour" becomes "Accèsparlacour".
QString Words(const QString& s) {
    QString out;
    for (const QChar c : s)
        if (!c.isSpace()) out += c;
    return out;
}

// The faults of the rules every page keeps.
QString PageRulesFault(const ClientDocument& doc, const DocumentLayout& layout) {
    // Checks the page rules in a fixed order and returns the first broken rule as a French
    // message, or an empty string when none is broken. First each page: it must carry the footer
    // "Page p/n", and rows must sit below a table header on the same page. Then every line must be
    // printed in order, the totals must appear once, the acceptance block must be placed
    // correctly, and every text block must be printed in full.
    const int n = layout.pages.size();
    for (int p = 0; p < n; ++p) {
        bool number = false;
        // These two values act as sentinels. A headerBottom of -1 means the page has no table
        // header, and a firstRow of 1e9 means it has no rows. The header check runs only when the
        // page has at least one row.
        double headerBottom = -1;
        double firstRow = 1e9;
        for (const PageItem& it : layout.pages[p]) {
            // The text must match exactly, for example "Page 2/3" on the second of three pages;
            // the first page is p = 0.
            if (it.role == PageRole::PageLine &&
                it.text == QStringLiteral("Page %1/%2").arg(p + 1).arg(n))
                number = true;
            if (it.role == PageRole::TableHeader)
                headerBottom = std::max(headerBottom, it.rect.bottom());
            if (it.role == PageRole::Row) firstRow = std::min(firstRow, it.rect.top());
        }
        if (!number)
            return QStringLiteral("page %1 sans «\u00a0Page %1/%2\u00a0»").arg(p + 1).arg(n);
        // The lowest header bottom must be at or above the top of the highest row, with 1e-6 of
        // tolerance.
        if (firstRow < 1e9 && (headerBottom < 0 || headerBottom > firstRow + 1e-6))
            return QStringLiteral("page %1\u00a0: des lignes sans l'en-tête du tableau au-dessus")
                .arg(p + 1);
    }
    // Every line printed, in order.
    int lastPage = 0;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const QVector<int> pages = PagesOf(layout, PageRole::Row, i);
        if (pages.isEmpty()) return QStringLiteral("ligne %1 absente").arg(i + 1);
        if (pages.first() < lastPage)
            return QStringLiteral("ligne %1 avant la précédente").arg(i + 1);
        lastPage = pages.last();
    }
    // The totals on one page, with the last line; the acceptance on one page after them.
    const QVector<int> totals = PagesOf(layout, PageRole::Totals);
    if (totals.size() != 1) return QStringLiteral("les totaux sont coupés ou absents");
    // The totals must share a page with at least part of the last line. A document with no lines
    // skips this check.
    if (!doc.lines.isEmpty() &&
        !PagesOf(layout, PageRole::Row, doc.lines.size() - 1).contains(totals[0]))
        return QStringLiteral("les totaux sont séparés de la dernière ligne");
    if (doc.acceptance) {
        const QVector<int> acceptance = PagesOf(layout, PageRole::Acceptance);
        if (acceptance.size() != 1) return QStringLiteral("le bon pour accord est coupé");
        if (acceptance[0] < totals[0]) return QStringLiteral("le bon pour accord avant les totaux");
        // What comes just before it ends on its page.
        int last = -1;
        // Finds the highest-numbered text block that was printed at all. The acceptance block must
        // be on the page where that block ends, or on the totals page when no block was printed.
        for (int b = 0; b < doc.texts.size(); ++b)
            if (!PagesOf(layout, PageRole::Block, b).isEmpty()) last = b;
        const QVector<int> before = last >= 0 ? PagesOf(layout, PageRole::Block, last) : totals;
        if (before.last() != acceptance[0])
            return QStringLiteral("le bon pour accord est seul sur sa page");
    }
    // Every text block printed whole.
    for (int b = 0; b < doc.texts.size(); ++b) {
        QString printed;
        for (const QVector<PageItem>& page : layout.pages)
            for (const PageItem& it : page)
                if (it.role == PageRole::Block && it.index == b) printed += it.text;
        // A block whose text is blank or only whitespace is expected to print nothing, not even
        // its caption. Any other block must print its caption followed by its text, with
        // whitespace ignored.
        const QString typed = doc.texts[b].text.trimmed().isEmpty()
                                  ? QString()
                                  : doc.texts[b].caption + doc.texts[b].text;
        if (Words(printed) != Words(typed)) return QStringLiteral("bloc %1 incomplet").arg(b + 1);
    }
    return QString();
}

}  // namespace

// Each method ending in _data fills a QTest table, and the method of the same name without the
// suffix runs once for every row of that table.
class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void rounding_data();
    void rounding();
    void roundingRefusals();
    void lineTotals_data();
    void lineTotals();
    void vatAmounts_data();
    void vatAmounts();
    void allocation_data();
    void allocation();
    void allocationAlwaysAddsUp();
    void vatOnTheTotalOfEachRate();
    void fortyLines_data();
    void fortyLines();
    void totalsFaults();
    void workedExample();
    void formatting();
    void franchise();
    void linesBeyondAPage();
    void layout_data();
    void layout();
    void pdfText();
    void pdfA1b();
    void printerMargins();
    void docxTabs();
    void docxReadByLibreOffice();
};

void TestDocuments::rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("units");
    // Ties in decimal that binary stores just below: std::round(x * 100) gives the lower cent.
    QTest::newRow("2,675") << 2.675 << 2 << qint64(268);
    QTest::newRow("1,005") << 1.005 << 2 << qint64(101);
    QTest::newRow("1,015") << 1.015 << 2 << qint64(102);
    QTest::newRow("0,285") << 0.285 << 2 << qint64(29);
    QTest::newRow("8,345") << 8.345 << 2 << qint64(835);
    QTest::newRow("1 234 567,895") << 1234567.895 << 2 << qint64(123456790);
    QTest::newRow("-2,675") << -2.675 << 2 << qint64(-268);
    QTest::newRow("-1 234 567,895") << -1234567.895 << 2 << qint64(-123456790);
    // Exact ties, away from zero.
    QTest::newRow("0,125") << 0.125 << 2 << qint64(13);
    QTest::newRow("-0,125") << -0.125 << 2 << qint64(-13);
    QTest::newRow("0,005") << 0.005 << 2 << qint64(1);
    QTest::newRow("-0,005") << -0.005 << 2 << qint64(-1);
    // Near ties that are not ties.
    QTest::newRow("2,674999999") << 2.674999999 << 2 << qint64(267);
    QTest::newRow("2,675000001") << 2.675000001 << 2 << qint64(268);
    QTest::newRow("-0,004999") << -0.004999 << 2 << qint64(0);
    // Results of computations, read as the user reads them.
    QTest::newRow("0,1 + 0,2") << 0.1 + 0.2 << 2 << qint64(30);
    QTest::newRow("1 000 × 1,5 ÷ 1,25") << 1000 * 1.5 / 1.25 << 2 << qint64(120000);
    QTest::newRow("40,82 × 1,07") << 40.82 * 1.07 << 2 << qint64(4368);
    QTest::newRow("1,15 × 3 (3,45)") << 1.15 * 3 << 2 << qint64(345);
    QTest::newRow("zero") << 0.0 << 2 << qint64(0);
    // qint64 has no negative zero, so -0.0 must give plain 0.
    QTest::newRow("minus zero") << -0.0 << 2 << qint64(0);
    QTest::newRow("tiny") << 1e-20 << 2 << qint64(0);
    QTest::newRow("999 999 999,995") << 999999999.995 << 2 << qint64(100000000000);
    // Quantities in thousandths, rates in hundredths of a percent.
    QTest::newRow("quantity 2,0005") << 2.0005 << 3 << qint64(2001);
    QTest::newRow("quantity 0,3335") << 0.3335 << 3 << qint64(334);
    QTest::newRow("rate 5,5") << 5.5 << 2 << qint64(550);
    QTest::newRow("whole") << 42.0 << 0 << qint64(42);
    QTest::newRow("whole tie 2,5") << 2.5 << 0 << qint64(3);
}

void TestDocuments::rounding() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(qint64, units);
    QCOMPARE(RoundDecimal(value, decimals), units);
}

void TestDocuments::roundingRefusals() {
    // NaN, both infinities and ±1e13 euros must all be refused with a VelmoError whose message
    // starts "Un montant". QFAIL is reached only if EurosToCents returns instead of throwing.
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e13, -1e13}) {
        try {
            EurosToCents(v);
            QFAIL(qPrintable(QString::number(v)));
        } catch (const VelmoError& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Un montant")));
        }
    }
    // Marks the upper edge that must still be accepted: 9 999 999 999 999,99 € becomes 999 999 999
    // 999 999 cents.
    QCOMPARE(EurosToCents(9999999999999.99), qint64(999999999999999));
    // RateUnits must refuse rates below 0 % and above 100 %.
    QVERIFY_THROWS_EXCEPTION(VelmoError, RateUnits(-1));
    QVERIFY_THROWS_EXCEPTION(VelmoError, RateUnits(100.01));
}

void TestDocuments::lineTotals_data() {
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<qint64>("unitPrice");
    QTest::addColumn<qint64>("total");
    // Quantities are in thousandths and prices in cents. For example 14000 × 4082 is 14 × 40,82 €
    // = 571,48 €, which is 57148 cents.
    QTest::newRow("14 h × 40,82") << qint64(14000) << qint64(4082) << qint64(57148);
    QTest::newRow("2,5 × 19,99") << qint64(2500) << qint64(1999) << qint64(4998);  // 49,975
    QTest::newRow("-2,5 × 19,99") << qint64(-2500) << qint64(1999) << qint64(-4998);
    QTest::newRow("0,125 × 0,04") << qint64(125) << qint64(4) << qint64(1);  // 0,005
    QTest::newRow("0,333 × 1,00") << qint64(333) << qint64(100) << qint64(33);
    QTest::newRow("0,001 × 4,99") << qint64(1) << qint64(499) << qint64(0);
    QTest::newRow("half a cent goes up") << qint64(500) << qint64(1) << qint64(1);
    QTest::newRow("just under half a cent") << qint64(499) << qint64(1) << qint64(0);
    QTest::newRow("0,125 m² × 33,33") << qint64(125) << qint64(3333) << qint64(417);
    // The total column of this row is never compared. lineTotals expects LineTotal to throw for it
    // instead.
    QTest::newRow("largest") << MaxQuantity << MaxLineCents << qint64(0);
}

void TestDocuments::lineTotals() {
    QFETCH(qint64, quantity);
    QFETCH(qint64, unitPrice);
    QFETCH(qint64, total);
    if (QByteArray(QTest::currentDataTag()) == "largest") {
        // 999 999,999 × 999 999 999,99 € is not a line a document prints.
        QVERIFY_THROWS_EXCEPTION(VelmoError, LineTotal(quantity, unitPrice));
        return;
    }
    QCOMPARE(LineTotal(quantity, unitPrice), total);
}

void TestDocuments::vatAmounts_data() {
    QTest::addColumn<qint64>("base");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("vat");
    // Rates are in hundredths of a percent, so 2000 means 20 %. For example 2 800,00 € at 20 % is
    // 560,00 €.
    QTest::newRow("2 800,00 at 20 %") << qint64(280000) << 2000 << qint64(56000);
    QTest::newRow("0,05 at 10 %: half a cent goes up") << qint64(5) << 1000 << qint64(1);
    QTest::newRow("-0,05 at 10 %: half a cent goes down") << qint64(-5) << 1000 << qint64(-1);
    // 1,25 € × 5,5 % = 0,06875 €, which rounds to 7 cents. In the last row, 1 008,45 € × 2,1 % =
    // 21,17745 €, which rounds to 2118 cents.
    QTest::newRow("1,25 at 5,5 %") << qint64(125) << 550 << qint64(7);
    QTest::newRow("0,01 at 20 %") << qint64(1) << 2000 << qint64(0);
    QTest::newRow("1 008,45 at 2,1 %") << qint64(100845) << 210 << qint64(2118);
}

void TestDocuments::vatAmounts() {
    QFETCH(qint64, base);
    QFETCH(int, rate);
    QFETCH(qint64, vat);
    QCOMPARE(VatAmount(base, rate), vat);
}

void TestDocuments::allocation_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QVector<double>>("weights");
    QTest::addColumn<QVector<qint64>>("parts");
    QTest::newRow("thirds") << qint64(100) << QVector<double>{1, 1, 1}
                            << QVector<qint64>{34, 33, 33};
    QTest::newRow("negative thirds")
        << qint64(-100) << QVector<double>{1, 1, 1} << QVector<qint64>{-34, -33, -33};
    // Worked split: 1000 × 1/7, 2/7 and 4/7 gives 142.857, 285.714 and 571.428. Rounded down these
    // sum to 998, so the two spare cents go to the two largest fractional parts, giving 143, 286,
    // 571. In "thirds" the remainders are all equal, and the single spare cent goes to the first
    // part.
    QTest::newRow("largest remainder")
        << qint64(1000) << QVector<double>{1, 2, 4} << QVector<qint64>{143, 286, 571};
    QTest::newRow("one cent, two parts")
        << qint64(1) << QVector<double>{1, 1} << QVector<qint64>{1, 0};
    // When every weight is zero the total is shared equally: 10 becomes 4, 3, 3.
    QTest::newRow("no weight: equal parts")
        << qint64(10) << QVector<double>{0, 0, 0} << QVector<qint64>{4, 3, 3};
    QTest::newRow("negative weight counts 0")
        << qint64(10) << QVector<double>{-5, 1, 1} << QVector<qint64>{0, 5, 5};
    // The weights add up to 2240, so 280000 × 1200 / 2240 = 150000 and 280000 × 160 / 2240 =
    // 20000. Every share here is exact, and no remainder is left to distribute.
    QTest::newRow("worked example margin") << qint64(280000) << QVector<double>{1200, 440, 160, 440}
                                           << QVector<qint64>{150000, 55000, 20000, 55000};
    QTest::newRow("nothing to share") << qint64(0) << QVector<double>{} << QVector<qint64>{};
}

void TestDocuments::allocation() {
    QFETCH(qint64, total);
    QFETCH(QVector<double>, weights);
    QFETCH(QVector<qint64>, parts);
    QCOMPARE(AllocateCents(total, weights), parts);
}

void TestDocuments::allocationAlwaysAddsUp() {
    // A fixed seed makes every run use the same 2000 cases. Each case has 1 to 60 weights, about
    // one in five of them zero, and a total drawn from −1e9 to just under 1e9 cents.
    QRandomGenerator random(19);
    for (int round = 0; round < 2000; ++round) {
        const int n = 1 + random.bounded(60);
        QVector<double> weights;
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            weights << (random.bounded(5) == 0 ? 0 : random.bounded(1e6) / 7.0);
            sum += weights.last();
        }
        const Cents total = qint64(random.bounded(2e9)) - 1000000000;
        const QVector<Cents> parts = AllocateCents(total, weights);
        Cents added = 0;
        for (int i = 0; i < n; ++i) {
            added += parts[i];
            // Each part within a cent of its exact share.
            const double exact = sum > 0 ? double(total) * weights[i] / sum : double(total) / n;
            QVERIFY2(std::fabs(parts[i] - exact) < 1.0 + 1e-6,
                     qPrintable(QStringLiteral("%1 pour %2").arg(parts[i]).arg(exact)));
        }
        QCOMPARE(added, total);
    }
}

void TestDocuments::vatOnTheTotalOfEachRate() {
    ClientDocument d;
    // Three lines of 0,10 € at 5,5 %: 0,0055 € of VAT each, 0,0165 € on their total.
    for (int i = 0; i < 3; ++i)
        d.lines << SampleLine(QStringLiteral("Joint"), 1, QString(), 0.10, 5.5);
    d.lines << SampleLine(QStringLiteral("Pose"), 1.5, QStringLiteral("h"), 41.67, 10)
            << SampleLine(QStringLiteral("Robinet"), 1, QString(), 33.33, 20)
            << SampleLine(QStringLiteral("Robinet"), 1, QString(), 33.33, 20);
    const DocumentTotals t = BuildTotals(d);
    // The three "Joint" lines share one 5,5 % base of 30 cents. VAT on that base is 0,0165 €,
    // which rounds to 2 cents; rounding each line separately would give 1 cent each.
    QCOMPARE(t.ht, Cents(30 + 6251 + 6666));  // 1,5 × 41,67 = 62,505
    QCOMPARE(t.vat.size(), 3);
    QCOMPARE(t.vat[0].rate, 550);
    QCOMPARE(t.vat[0].base, Cents(30));
    QCOMPARE(t.vat[0].amount, Cents(2));    // not 3 × 0,01
    QCOMPARE(t.vat[1].amount, Cents(625));  // 62,51 × 10 % = 6,251
    QCOMPARE(t.vat[2].base, Cents(6666));
    QCOMPARE(t.vat[2].amount, Cents(1333));  // 13,332
    QCOMPARE(t.vatTotal, Cents(2 + 625 + 1333));
    QCOMPARE(t.ttc, t.ht + t.vatTotal);
    QCOMPARE(TotalsFault(d, t), QString());
}

void TestDocuments::fortyLines_data() {
    QTest::addColumn<double>("margin");
    QTest::newRow("7 %") << 7.0;
    QTest::newRow("12,5 %") << 12.5;
    QTest::newRow("25 %") << 25.0;
}

void TestDocuments::fortyLines() {
    QFETCH(double, margin);
    const ClientDocument d = FortyLineQuote(margin);
    double whole = 0;
    // The exact amount at the margin, computed from the unrounded line bases, is the figure the HT
    // total must match once rounded to cents.
    for (int i = 0; i < 40; ++i) whole += FortyLineBase(i) * (1 + margin / 100);
    const DocumentTotals t = BuildTotals(d);
    Cents lines = 0;
    for (int i = 0; i < d.lines.size(); ++i) {
        const DocumentLine& l = d.lines[i];
        lines += l.total();
        // The client can check every line: quantity × unit price, to the cent.
        QCOMPARE(l.total(), LineTotal(l.quantity, l.unitPrice));
        // Each line may drift from its exact share by 2 cents plus 1 cent for each whole unit of
        // quantity. Quantities are stored in thousandths, so the allowance is quantity / 1000.
        QVERIFY2(std::fabs(l.total() - FortyLineBase(i) * (1 + margin / 100) * 100) <=
                     2 + l.quantity / 1000.0,
                 qPrintable(QString::number(i)));
    }
    // The lines add up to the whole at the margin, the VAT to its rates, TTC to HT + VAT.
    QCOMPARE(lines, t.ht);
    QCOMPARE(t.ht, EurosToCents(whole));
    QCOMPARE(t.vat.size(), 3);
    Cents vat = 0;
    for (const VatTotal& v : t.vat) {
        Cents base = 0;
        for (const DocumentLine& l : d.lines)
            if (l.vatRate == v.rate) base += l.total();
        QCOMPARE(v.base, base);
        QCOMPARE(v.amount, VatAmount(base, v.rate));
        vat += v.amount;
    }
    QCOMPARE(t.vatTotal, vat);
    QCOMPARE(t.ttc, t.ht + vat);
    QCOMPARE(TotalsFault(d, t), QString());
}

void TestDocuments::totalsFaults() {
    ClientDocument d = FortyLineQuote(7);
    d.adjustments = {{QStringLiteral("Acompte F2026-0001 déduit"), -100000}};
    const DocumentTotals good = BuildTotals(d);
    QCOMPARE(good.due, good.ttc - 100000);
    QCOMPARE(TotalsFault(d, good), QString());
    // Each change breaks exactly one consistency of a correct set of totals: a sum, a base, the
    // order of the VAT rates, or the number of rates. TotalsFault must report every one of them.
    const QList<std::function<void(DocumentTotals&)>> tamper = {
        [](DocumentTotals& t) { t.ht += 1; },
        [](DocumentTotals& t) { t.vat[1].amount += 1; },
        [](DocumentTotals& t) { t.vat[0].base += 1; },
        [](DocumentTotals& t) { t.vatTotal += 1; },
        [](DocumentTotals& t) { t.ttc -= 1; },
        [](DocumentTotals& t) { t.due += 1; },
        [](DocumentTotals& t) { std::swap(t.vat[0], t.vat[1]); },
        [](DocumentTotals& t) { t.vat.removeLast(); },
    };
    for (const auto& change : tamper) {
        DocumentTotals t = good;
        change(t);
        QVERIFY(!TotalsFault(d, t).isEmpty());
    }
    // A line beyond what a document prints is named, in French; nothing is laid out.
    d.lines[3].unitPrice = MaxLineCents + 1;
    try {
        DocumentPdf(d);
        QFAIL("imprimé");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Ligne 4 du document\u00a0: le prix unitaire dépasse ") +
                     Euros("999 999 999,99") + QLatin1Char('.'));
    }
    // The price is brought back to its maximum so that only the product of quantity and price is
    // too large. This time the DOCX export must refuse, and it reports the amount rather than the
    // unit price.
    d.lines[3].unitPrice = MaxLineCents;
    d.lines[3].quantity = MaxQuantity;
    try {
        ClientDocumentDocx(d);
        QFAIL("exporté");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), QStringLiteral("Ligne 4 du document\u00a0: le montant dépasse ") +
                                  Euros("999 999 999,99") + QLatin1Char('.'));
    }
}

void TestDocuments::workedExample() {
    const ClientDocument d = SampleQuote();
    QStringList totals;
    for (const DocumentLine& l : d.lines) totals << FormatEuros(l.total());
    QCOMPARE(totals,
             (QStringList{Euros("1 500,00"), Euros("550,00"), Euros("200,00"), Euros("550,00")}));
    QCOMPARE(d.lines[3].unitPrice, Cents(5000));  // 11 h at 50,00
    const DocumentTotals t = BuildTotals(d);
    QCOMPARE(t.ht, Cents(280000));
    QCOMPARE(t.vatTotal, Cents(56000));
    QCOMPARE(t.ttc, Cents(336000));
    QStringList rows;
    // Each totals row is joined as "label | amount" so that a wrong label and a wrong amount both
    // show up in the one list comparison.
    for (const TotalRow& r : TotalRows(d, t)) rows << r.label + " | " + r.amount;
    QCOMPARE(rows, (QStringList{"Total HT | " + Euros("2 800,00"),
                                "TVA 20" + QString(NBSP) + "% | " + Euros("560,00"),
                                "Total TTC | " + Euros("3 360,00")}));
}

void TestDocuments::formatting() {
    QCOMPARE(FormatEuros(123456), Euros("1 234,56"));
    QCOMPARE(FormatEuros(-100800), "-" + Euros("1 008,00"));
    QCOMPARE(FormatEuros(5), Euros("0,05"));
    QCOMPARE(FormatEuros(0), Euros("0,00"));
    QCOMPARE(FormatEuros(99999999999), Euros("999 999 999,99"));
    QCOMPARE(FormatQuantity(2500), QStringLiteral("2,5"));
    QCOMPARE(FormatQuantity(14000), QStringLiteral("14"));
    QCOMPARE(FormatQuantity(125), QStringLiteral("0,125"));
    // Quantities are in thousandths: 1234500 is 1 234,5. It is grouped with a narrow no-break
    // space, and trailing zeros are dropped.
    QCOMPARE(FormatQuantity(1234500), "1" + QString(NNBSP) + "234,5");
    QCOMPARE(FormatQuantity(-1500), QStringLiteral("-1,5"));
    QCOMPARE(FormatRate(550), "5,5" + QString(NBSP) + "%");
    QCOMPARE(FormatRate(2000), "20" + QString(NBSP) + "%");
    // The page is French whatever the user's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString english = FormatEuros(123456);
    // The default locale is restored before the comparison. A failing QCOMPARE returns from the
    // test at once, and comparing first would leave later tests running under the English locale.
    QLocale::setDefault(before);
    QCOMPARE(english, Euros("1 234,56"));
}

void TestDocuments::franchise() {
    ClientDocument d = SampleQuote();
    // Under the franchise regime the totals must carry no VAT rows, TTC must equal HT, and the
    // line table must have no "TVA" column. The cells of each line must still match the columns
    // one for one.
    d.seller.vatRegime = VatRegime::Franchise;
    const DocumentTotals t = BuildTotals(d);
    QVERIFY(t.vat.isEmpty());
    QCOMPARE(t.ttc, t.ht);
    QStringList captions;
    for (const LineColumn& c : LineColumns(d)) captions << c.caption;
    QVERIFY(!captions.contains(QStringLiteral("TVA")));
    QCOMPARE(LineCells(d, d.lines[0]).size(), captions.size());
    QTemporaryDir dir;
    // Folded is applied so that the exemption mention can be found whatever kinds of spaces the
    // PDF text uses.
    const QString text = Folded(PdfText(DocumentPdf(d), dir.path(), "franchise.pdf"));
    QVERIFY2(text.contains(QStringLiteral("TVA non applicable, art. 293 B du CGI")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Total TTC")));
    QVERIFY(!text.contains(QStringLiteral("TVA 20")));
}

void TestDocuments::linesBeyondAPage() {
    // A row taller than a page is the one thing that breaks inside; still nothing overlaps.
    ClientDocument d = SampleQuote();
    // 120 lines of designation in a single row make it taller than a page, so the row must spread
    // over at least two pages.
    d.lines[1].designation = QStringList(120, QStringLiteral("Détail du poste")).join('\n');
    const DocumentLayout layout = LayOutDocument(d);
    QCOMPARE(GeometryFault(layout), QString());
    QVERIFY(PagesOf(layout, PageRole::Row, 1).size() >= 2);
    QCOMPARE(PageRulesFault(d, layout), QString());
}

void TestDocuments::layout_data() {
    QTest::addColumn<ClientDocument>("doc");
    // A page count of -1 means the number of pages is not checked. layout() compares the count
    // only when it is positive.
    QTest::addColumn<int>("pages");
    const ClientDocument quote = SampleQuote();
    QTest::newRow("worked example") << quote << 1;
    QTest::newRow("40 lines") << FortyLineQuote(12.5) << 2;

    ClientDocument many = quote;
    // 296 extra lines bring the quote to 300 lines.
    for (int i = 0; i < 296; ++i)
        many.lines << SampleLine(QStringLiteral("Ligne %1").arg(i + 5), 1 + i % 3, "u", 1.11 * i,
                                 10);
    QTest::newRow("300 lines") << many << -1;

    ClientDocument word = quote;
    // A single 200-character word with no break point is placed in a designation, a unit, a text
    // block, the client name and a detail value. Each one must be placed without leaving the
    // printable area or overlapping anything.
    const QString longWord = QString(200, QLatin1Char('W'));
    word.lines[0].designation = longWord;
    word.lines[1].unit = longWord;
    word.texts[0].text = longWord;
    word.client.name = longWord;
    word.details[0].value = longWord;
    QTest::newRow("a word of 200 characters") << word << -1;

    ClientDocument mention = quote;
    QString text;
    while (text.size() < 4000)
        text += QStringLiteral("Les travaux supplémentaires feront l'objet d'un avenant. ");
    mention.texts[2].text = text;
    mention.texts[1].text = text.left(1500);
    QTest::newRow("a mention of 4 000 characters") << mention << -1;

    // Default lines and blocks that are empty or only whitespace must still fit on one page. The
    // blank "Notes" block must print nothing, per PageRulesFault.
    ClientDocument empty;
    empty.lines = {DocumentLine(), DocumentLine()};
    empty.texts = {{QStringLiteral("Notes"), QStringLiteral("\n\n  \n")},
                   {QString(), QStringLiteral("\n\nune ligne après deux vides\n\n")}};
    empty.acceptance = Acceptance();
    QTest::newRow("empty lines") << empty << 1;
    QTest::newRow("nothing at all") << ClientDocument() << 1;

    ClientDocument header = quote;
    // The seller is reset before the long free text is set, so the header is lengthened only by
    // that text and the 40-line client address.
    header.seller = SellerIdentity();
    header.seller.freeText = QStringList(160, QStringLiteral("Coordonnées saisies")).join('\n');
    header.client.address = QStringList(40, QStringLiteral("Bâtiment B")).join('\n');
    QTest::newRow("a header longer than a page") << header << -1;

    ClientDocument legal = quote;
    legal.seller.insuranceArea = text;
    QTest::newRow("legal mentions of 4 000 characters") << legal << -1;

    // Totals that land at the foot of a page take the last lines with them.
    for (int extra : {20, 23, 26, 29, 32}) {
        ClientDocument foot = quote;
        for (int i = 0; i < extra; ++i)
            foot.lines << SampleLine(QStringLiteral("Ligne %1").arg(i + 5), 1, "u", 10 + i, 5.5);
        foot.adjustments = {{QStringLiteral("Acompte F2026-0001 déduit"), -50000}};
        QTest::newRow(qPrintable(QStringLiteral("totals at the foot, %1 more lines").arg(extra)))
            << foot << -1;
    }

    ClientDocument largest = quote;
    // The largest price and the largest quantity, each on its own line, must still fit on the
    // single page of the quote.
    largest.lines << SampleLine(QStringLiteral("Le plus grand montant"), 1, "u", 999999999.99, 20)
                  << SampleLine(QStringLiteral("La plus grande quantité"), 999999.999, "u", 0.01,
                                20);
    QTest::newRow("largest amounts") << largest << 1;
}

void TestDocuments::layout() {
    QFETCH(ClientDocument, doc);
    QFETCH(int, pages);
    const DocumentLayout layout = LayOutDocument(doc);
    // The PDF is kept under the row's tag as its file name when VELMO_KEEP_DOCUMENTS is set.
    Keep(DocumentPdf(doc), QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    if (pages > 0) QCOMPARE(layout.pages.size(), pages);
    QCOMPARE(GeometryFault(layout), QString());
    QCOMPARE(PageRulesFault(doc, layout), QString());
    // Nothing addressed to the craftsman: every text printed comes from the document.
    for (const QVector<PageItem>& page : layout.pages)
        for (const PageItem& it : page)
            QVERIFY2(!it.text.contains(QStringLiteral("trop long")), qPrintable(it.text));
}

void TestDocuments::pdfText() {
    const ClientDocument d = FortyLineQuote(12.5);
    const QByteArray pdf = DocumentPdf(d);
    Keep(pdf, "quarante-lignes.pdf");
    QTemporaryDir dir;
    const QString text = Folded(PdfText(pdf, dir.path(), "devis.pdf"));
    QVERIFY2(!text.isEmpty(), "pdftotext n'a rien lu");
    for (const DocumentLine& l : d.lines) {
        QVERIFY2(text.contains(Folded(l.designation)), qPrintable(l.designation));
        QVERIFY2(text.contains(Folded(FormatEuros(l.total()))), qPrintable(FormatEuros(l.total())));
    }
    const DocumentTotals t = BuildTotals(d);
    for (const TotalRow& r : TotalRows(d, t))
        QVERIFY2(text.contains(Folded(r.label + " " + r.amount)), qPrintable(r.label));
    for (const QString& s :
         {QStringLiteral("DEVIS N° D2026-0001"), QStringLiteral("Page 1/2"),
          QStringLiteral("Page 2/2"), QStringLiteral("SIRET\u00a0: 123 456 789 00012"),
          QStringLiteral("Adresse du chantier"), QStringLiteral("Bon pour accord")})
        QVERIFY2(text.contains(Folded(s)), qPrintable(s));
    // Fonts travel with the file.
    const QString path = QDir(dir.path()).filePath("devis.pdf");
    // pdffonts prints two header lines before one line per font, so mid(2) skips them. If the
    // command fails, the list is empty and the size check fails.
    const QStringList fonts = Run(QStringLiteral("pdffonts"), {path}).split('\n').mid(2);
    QVERIFY(fonts.size() >= 2);
    // Every font line must name a Liberation font and have a "yes" column, the form pdffonts uses
    // to mark an embedded font.
    for (const QString& f : fonts)
        if (!f.trimmed().isEmpty())
            QVERIFY2(
                f.contains(QStringLiteral("Liberation")) && f.contains(QStringLiteral(" yes ")),
                qPrintable(f));
}

void TestDocuments::pdfA1b() {
    QTemporaryDir dir;
    // Only the file made with the A-1b flavour may carry the pdfaid:part entry in the XMP metadata
    // that pdfinfo -meta prints. The plain export must not carry it.
    const QString a1b = Saved(DocumentPdf(SampleQuote(), PdfFlavour::PdfA1b), dir.path(), "a.pdf");
    const QString meta = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), a1b});
    QVERIFY2(meta.contains(QStringLiteral("pdfaid:part")), qPrintable(meta));
    const QString plain = Saved(DocumentPdf(SampleQuote()), dir.path(), "plain.pdf");
    QVERIFY(!Run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), plain})
                 .contains(QStringLiteral("pdfaid:part")));
}

// A printer that keeps its margins, or one that gives the whole sheet, prints at the same place.
void TestDocuments::printerMargins() {
    QTemporaryDir dir;
    QList<double> lefts;
    // The same document is printed twice: once with the full sheet and no margins, and once with 8
    // mm and 9 mm printer margins. The first word "Plomberie" must land at the same place both
    // times.
    for (bool fullPage : {true, false}) {
        const QString path = QDir(dir.path()).filePath(fullPage ? "plein.pdf" : "marges.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          fullPage ? QMarginsF() : QMarginsF(8, 9, 8, 9),
                                          QPageLayout::Millimeter));
        printer.setFullPage(fullPage);
        QPainter painter(&printer);
        PaintDocument(painter, printer, FortyLineQuote(7));
        painter.end();
        const QString words =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        // pdftotext -bbox wraps each word in its own element, so ">2/2<" is the "2/2" word of the
        // footer on the second page. This proves the painter started a new page.
        QVERIFY(words.contains(QStringLiteral(">2/2<")));  // a new page on the printer
        const QRegularExpressionMatch m =
            QRegularExpression(
                QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Plomberie<"))
                .match(words);
        QVERIFY2(m.hasMatch(), qPrintable(words.left(400)));
        // The list ends up as x then y for the full-sheet run, at indices 0 and 1, followed by x
        // then y for the run with margins, at indices 2 and 3.
        lefts << m.captured(1).toDouble() << m.captured(2).toDouble();
    }
    // In points: 12 mm is 34 pt.
    QVERIFY2(std::fabs(lefts[0] - PageMarginMm * 72 / 25.4) < 1,
             qPrintable(QString::number(lefts[0])));
    QVERIFY(std::fabs(lefts[0] - lefts[2]) < 0.5);
    QVERIFY(std::fabs(lefts[1] - lefts[3]) < 0.5);
}

void TestDocuments::docxTabs() {
    Docx::Document d;
    d.paragraph(QStringLiteral("Colonne\tsuivante\n\tretrait"));
    const QByteArray xml = d.documentXml();
    bool tabInside = false;
    // Each tab must become a <w:tab/> element between run texts. The tab that opens the second
    // line leaves an empty run text before it, which gives four texts and two tab elements.
    QCOMPARE(RunTexts(xml, &tabInside), (QStringList{"Colonne", "suivante", QString(), "retrait"}));
    QVERIFY(!tabInside);
    QCOMPARE(xml.count("<w:tab/>"), 2);
}

void TestDocuments::docxReadByLibreOffice() {
    ClientDocument d = FortyLineQuote(7);
    d.texts[0].text = QStringLiteral("Accès\tpar la cour\nClé chez la voisine");
    d.adjustments = {{QStringLiteral("Acompte F2026-0001 déduit"), -100000}};
    const QByteArray docx = ClientDocumentDocx(d).package();
    Keep(docx, "quarante-lignes.docx");
    const QByteArray xml = ZipEntry(docx, "word/document.xml");
    bool tabInside = false;
    QVERIFY(!RunTexts(xml, &tabInside).contains(QStringLiteral("XML mal formé")));
    QVERIFY(!tabInside);
    QCOMPARE(xml.count("<w:tblHeader/>"), 1);
    // The number of <w:cantSplit/> markers must equal the number of lines, plus one, plus the
    // number of totals rows.
    QCOMPARE(xml.count("<w:cantSplit/>"), d.lines.size() + 1 + TotalRows(d, BuildTotals(d)).size());
    QVERIFY(!ZipEntry(docx, "word/footer1.xml").isEmpty());

    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    QVERIFY2(!office.isEmpty(), "LibreOffice manque\u00a0: scripts/install-deps l'installe");
    QTemporaryDir dir;
    const QString path = Saved(docx, dir.path(), "devis.docx");
    QVERIFY(!path.isEmpty());
    QProcess p;
    // -env:UserInstallation points LibreOffice at a fresh profile inside the temporary folder, so
    // the conversion does not use the user's own profile.
    p.start(office, {QStringLiteral("-env:UserInstallation=file://") + dir.path() + "/profil",
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                     QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), path});
    // The wait allows up to three minutes for LibreOffice to start and convert the file.
    QVERIFY(p.waitForFinished(180000));
    QFile pdf(QDir(dir.path()).filePath("devis.pdf"));
    // If the converted PDF is missing, LibreOffice's error output is shown as the failure message.
    QVERIFY2(pdf.open(QIODevice::ReadOnly), p.readAllStandardError().constData());
    const QByteArray bytes = pdf.readAll();
    Keep(bytes, "quarante-lignes-docx.pdf");
    const QString text = Folded(PdfText(bytes, dir.path(), "lu.pdf"));
    for (const DocumentLine& l : d.lines) {
        QVERIFY2(text.contains(Folded(l.designation)), qPrintable(l.designation));
        QVERIFY2(text.contains(Folded(FormatEuros(l.total()))), qPrintable(FormatEuros(l.total())));
    }
    for (const TotalRow& r : TotalRows(d, BuildTotals(d))) {
        // The label and amount are searched separately here, so the check does not depend on how
        // the converter lines up the totals row.
        QVERIFY2(text.contains(Folded(r.label)), qPrintable(r.label));
        QVERIFY2(text.contains(Folded(r.amount)), qPrintable(r.amount));
    }
    // "Accès par la cour" can only match because Folded turned the tab typed into the first text
    // block into a single space.
    for (const QString& s : {QStringLiteral("Page 1/"), QStringLiteral("Bon pour accord"),
                             QStringLiteral("Accès par la cour"), QStringLiteral("SIRET")})
        QVERIFY2(text.contains(s), qPrintable(s));
}

VELMO_TEST_MAIN(TestDocuments)
#include "test_documents.moc"
