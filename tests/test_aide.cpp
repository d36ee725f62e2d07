/*
 * Checks the help files and the guide tool. The RTF pages must be one plain-ASCII group that loads
 * into a page opening with its category's caption. The guide must be a PDF of several pages. The
 * external tool runs only when its path is given in the environment: it must render HTML into one
 * page. On a bad source or target it must fail with its prefix on stderr and leave neither the PDF
 * nor a .part file.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include "data/Settings.h"
#include "platform/RichText.h"
#include "support/TestSupport.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Empty when the text is one well-formed RTF group; otherwise what is wrong with it.
QString RtfStructureFault(const QByteArray& rtf) {
    // depth counts the open groups; closedAt marks where the outermost group closed, after which
    // only whitespace may follow.
    int depth = 0;
    int closedAt = -1;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (static_cast<unsigned char>(c) >= 0x80)
            return QStringLiteral("non-ASCII byte at %1").arg(i);
        if (closedAt >= 0 && !QChar::isSpace(c))
            return QStringLiteral("text after the closing brace at %1").arg(i);
        // A backslash starts a control word, a control symbol or a hex escape. The letters of a
        // control word need no skipping, as they are neither braces nor backslashes. A control
        // symbol's character is skipped, so that \{ and \} do not count as braces.
        if (c == '\\') {
            if (i + 1 >= rtf.size()) return QStringLiteral("backslash at the end");
            if (rtf.at(i + 1) == '\'') {
                // The escape needs two hex digits: for \'4 at the end of the text, i + 3 is past
                // the end and the page is refused.
                if (i + 3 >= rtf.size() || !IsHex(rtf.at(i + 2)) || !IsHex(rtf.at(i + 3)))
                    return QStringLiteral("bad \\' escape at %1").arg(i);
                i += 3;
            } else if (!QChar::isLetter(rtf.at(i + 1))) {
                ++i;  // \\ \{ \} and the other control symbols
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0) return QStringLiteral("unbalanced closing brace at %1").arg(i);
            // For {\rtf1 {a}} depth goes 1, 2, 1, 0. The last brace sets closedAt, and any
            // non-space after it is reported.
            if (depth == 0) closedAt = i;
        }
    }
    if (depth != 0) return QStringLiteral("%1 group(s) left open").arg(depth);
    return {};
}

// A character that only shows up when a cp1252 escape was decoded wrongly.
bool IsStrayControl(QChar c) {
    // U+0080 to U+009F are the C1 controls; text decoded from a page should show none of them, nor
    // the replacement character.
    return (c.unicode() >= 0x80 && c.unicode() < 0xa0) || c == QChar::ReplacementCharacter;
}

int PdfPageCount(const QByteArray& pdf) {
    // The lookahead keeps /Pages, the page tree, out of the count. Latin-1 maps every byte to one
    // character, so binary streams do not break the search.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(pdf).count(page));
}

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun RunGuideTool(const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    tool.start(qEnvironmentVariable("VELMO_MAKE_GUIDE"), arguments);
    // A tool that does not finish within 60 s, or that crashes, gives exit code -1 and no errors.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) return {};
    return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardError())};
}

void WriteFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

class TestAide : public QObject {
    Q_OBJECT
private slots:
    void helpPageIsPlainWellFormedRtf_data();
    void helpPageIsPlainWellFormedRtf();
    void guideIsASeveralPagePdf();
    void guideToolRendersHtml();
    void guideToolFailsWithoutLeavingAGuide_data();
    void guideToolFailsWithoutLeavingAGuide();
};

void TestAide::helpPageIsPlainWellFormedRtf_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    const QStringList profit = {
        QStringLiteral("Maison"),  QStringLiteral("Voiture"),  QStringLiteral("Enfants"),
        QStringLiteral("Madame"),  QStringLiteral("Monsieur"), QStringLiteral("Famille"),
        QStringLiteral("Animaux"), QStringLiteral("Divers"),   QStringLiteral("À déduire")};
    const QStringList overheads = {QStringLiteral("Locaux"),     QStringLiteral("Véhicules"),
                                   QStringLiteral("Missions"),   QStringLiteral("Amort."),
                                   QStringLiteral("Assurances"), QStringLiteral("Autres"),
                                   QStringLiteral("Divers")};
    for (int c = 0; c < profit.size(); ++c) {
        // Profit pages are 11.rtf to 19.rtf and overhead pages 21.rtf to 27.rtf, each paired with
        // the caption in the same position of its list.
        const QString file = QStringLiteral("1%1.rtf").arg(c + 1);
        QTest::newRow(qPrintable(file)) << file << profit.at(c);
    }
    for (int c = 0; c < overheads.size(); ++c) {
        const QString file = QStringLiteral("2%1.rtf").arg(c + 1);
        QTest::newRow(qPrintable(file)) << file << overheads.at(c);
    }
    QTest::newRow("Temps.rtf") << QStringLiteral("Temps.rtf") << QStringLiteral("Temps productif");
}

void TestAide::helpPageIsPlainWellFormedRtf() {
    QFETCH(QString, file);
    QFETCH(QString, caption);
    const QString path = QDir(HelpFolder()).filePath(file);
    QVERIFY2(QFile::exists(path), qPrintable(path + QStringLiteral(" is missing")));
    const QByteArray rtf = ReadAll(path);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY2(rtf.contains("\\ansicpg1252"), "accents are written for code page 1252");
    const QString fault = RtfStructureFault(rtf);
    QVERIFY2(fault.isEmpty(), qPrintable(file + QStringLiteral(": ") + fault));

    QTextDocument doc;
    LoadRtf(&doc, rtf);
    const QString text = doc.toPlainText();
    // At least 300 characters and ten blocks keep an empty or stub page from passing.
    QVERIFY(text.size() > 300);
    // The page opens with its category's caption, so a page filed under the wrong number shows.
    QVERIFY2(doc.firstBlock().text().startsWith(caption), qPrintable(doc.firstBlock().text()));
    QVERIFY(doc.blockCount() >= 10);
    const auto stray = std::find_if(text.cbegin(), text.cend(), IsStrayControl);
    // On failure the message shows the 40 characters around the stray one.
    QVERIFY2(stray == text.cend(), qPrintable(text.mid(int(stray - text.cbegin()) - 20, 40)));
}

void TestAide::guideIsASeveralPagePdf() {
    const QByteArray pdf = ReadAll(QDir(HelpFolder()).filePath(QStringLiteral("guide.pdf")));
    QVERIFY2(pdf.startsWith("%PDF"), "guide.pdf is missing or is not a PDF");
    // The file must end with the end-of-file marker, give or take trailing whitespace, so a guide
    // cut short fails.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QVERIFY2(PdfPageCount(pdf) >= 3, qPrintable(QString::number(PdfPageCount(pdf))));
}

void TestAide::guideToolRendersHtml() {
    if (qEnvironmentVariableIsEmpty("VELMO_MAKE_GUIDE"))
        QSKIP("the guide tool is not known to this run");
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("g.html"));
    const QString pdf = dir.filePath(QStringLiteral("g.pdf"));
    // The source holds non-ASCII UTF-8 bytes, so the tool's reading of the encoding is exercised
    // too.
    WriteFile(html, "<h1>Essai</h1><p>Un paragraphe accentu\xc3\xa9.</p>");
    const ToolRun run = RunGuideTool({html, pdf});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QByteArray out = ReadAll(pdf);
    QVERIFY(out.startsWith("%PDF"));
    QCOMPARE(PdfPageCount(out), 1);
    // No .part file may remain beside the result.
    QVERIFY(!QFile::exists(pdf + QStringLiteral(".part")));
}

void TestAide::guideToolFailsWithoutLeavingAGuide_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("target");
    // A null content means the source is never written; " \n" is written and counts as an empty
    // source.
    QTest::newRow("missing source")
        << QStringLiteral("absent.html") << QByteArray() << QStringLiteral("g.pdf");
    QTest::newRow("empty source") << QStringLiteral("g.html") << QByteArray(" \n")
                                  << QStringLiteral("g.pdf");
    QTest::newRow("target folder missing") << QStringLiteral("g.html") << QByteArray("<p>x</p>")
                                           << QStringLiteral("no/such/folder/g.pdf");
}

void TestAide::guideToolFailsWithoutLeavingAGuide() {
    if (qEnvironmentVariableIsEmpty("VELMO_MAKE_GUIDE"))
        QSKIP("the guide tool is not known to this run");
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    QFETCH(QString, target);
    QTemporaryDir dir;
    if (!content.isNull()) WriteFile(dir.filePath(source), content);
    const QString pdf = dir.filePath(target);
    const ToolRun run = RunGuideTool({dir.filePath(source), pdf});
    // exitCode > 0 excludes the -1 that RunGuideTool gives on a timeout or a crash.
    QVERIFY(run.exitCode > 0);
    QVERIFY(run.errors.contains(QStringLiteral("make_guide:")));
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(!QFile::exists(pdf + QStringLiteral(".part")));
}

VELMO_TEST_MAIN(TestAide)
#include "test_aide.moc"
