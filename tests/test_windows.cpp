/*
 * Qt Test cases for the program's RTF loader and for four of its dialogs. Data-driven rows pass
 * RTF bytes to LoadRtf and compare the resulting QTextDocument's text, character formats and
 * paragraph alignments. A seeded damage loop and very deep brace nesting check that broken input
 * still loads and shows its text. Each dialog test first creates a TempAppData and runs its window
 * through RunModal with a scripted body. It then checks the results through the stored settings,
 * through DialogRecorder for message boxes and through ShellRecorder, which replaces the
 * shell-open hook for its lifetime. The update tests also wrap the dialog in RunInMainLoop, so a
 * request to end the program shows up as the loop's exit code.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <functional>

#include "data/Errors.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "platform/RichText.h"
#include "platform/ShellOpen.h"
#include "shell/UF_Coordonnees.h"
#include "shell/UF_InfosProgramme.h"
#include "shell/UF_MaJInternet.h"
#include "shell/UF_SplashScreen.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"

namespace {

// The character format of the first character of `probe` in the document.
QTextCharFormat FormatOf(QTextDocument& doc, const QString& probe) {
    // find returns a cursor that selects the first match, or a null cursor when the probe is
    // absent; the caller then gets a default format with no properties set.
    const QTextCursor found = doc.find(probe);
    if (found.isNull()) return {};
    QTextCursor c(&doc);
    // A cursor's charFormat is the format of the character before its position, so the cursor is
    // placed one past the match start to read the probe's first character. For a match at 5, the
    // position is 6 and the format read is that of character 5.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// Horizontal alignment of the paragraph holding the first match, or no flags when the probe is
// absent. The mask drops vertical flags, so the result compares directly with Qt::AlignLeft and
// the other horizontal values.
Qt::Alignment AlignmentOf(QTextDocument& doc, const QString& probe) {
    const QTextCursor found = doc.find(probe);
    return found.isNull() ? Qt::Alignment()
                          : found.block().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

// Runs `body` inside the application's main loop, where the program's windows run. Returns the
// loop's exit code: 0 when the body ended the program, 3 when it did not. The main window of the
// program stays open meanwhile, so closing the body's last window must not end the loop.
int RunInMainLoop(const std::function<void()>& body) {
    // The scope guard puts the previous setting back on every return from this function.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto restore =
        qScopeGuard([quitOnClose] { QGuiApplication::setQuitOnLastWindowClosed(quitOnClose); });
    // A zero-delay single shot fires only once exec has started, so `body` runs inside the loop.
    QTimer start;
    start.setSingleShot(true);
    QTimer fallback;
    fallback.setSingleShot(true);
    // The fallback starts only after `body` returns and ends the loop with 3 after 300 ms. If
    // `body` already asked the loop to exit with 0, exec returns before the fallback fires.
    QObject::connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
    // Capturing by reference is valid because `body`, `fallback` and `start` all outlive exec.
    QObject::connect(&start, &QTimer::timeout, qApp, [&] {
        body();
        fallback.start(300);
    });
    start.start(0);
    return QCoreApplication::exec();
}

// Records what would be opened on the desktop; answers with `answer`.
class ShellRecorder {
public:
    // Each request is appended in call order. The code under test receives `answer` as the hook's
    // result.
    explicit ShellRecorder(bool answer = true) {
        SetShellOpenHook([this, answer](const ShellRequest& r) {
            requests.append(r);
            return answer;
        });
    }
    // Clearing the hook here stops later code from calling into a destroyed recorder through the
    // captured `this`.
    ~ShellRecorder() { SetShellOpenHook({}); }
    QList<ShellRequest> requests;
};

}  // namespace

// Each name_data/name slot pair is a Qt data-driven test: the test slot runs once for each row its
// _data slot adds.
class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void rtfText_data();
    void rtfText();
    void rtfCharacterFormats_data();
    void rtfCharacterFormats();
    void rtfAlignment_data();
    void rtfAlignment();
    void rtfDamagedInputNeverCrashes();
    void rtfMissingFileIsAFrenchError();

    void splashSetting_data();
    void splashSetting();
    void splashTimedShowWritesNothing();
    void splashShowsTheProgramVersion();
    void splashUnwritableSettingsStillCloses();

    void presentationShowAndClose_data();
    void presentationShowAndClose();
    void presentationTextIsReadOnly();
    void presentationMailLink();
    void presentationMissingDocument();

    void detailsCancelKeepsStoredText();
    void detailsOkStoresText_data();
    void detailsOkStoresText();
    void detailsWithoutProject();

    void updateContinueEndsProgram_data();
    void updateContinueEndsProgram();
    void updateCloseDoesNothingElse();
};

// Each row pairs RTF bytes with the text expected after loading. rtfText turns paragraph
// separators into '\n' before comparing.
void TestWindows::rtfText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // The expected text shows that the 0x80 and 0x9c escapes map to € and œ, so \'hh bytes are
    // decoded as cp1252 and not as Latin-1.
    QTest::newRow("cp1252 escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 cr\\'e8me \\'80 \\'9c}")
        << QStringLiteral("café crème € œ");
    QTest::newRow("unicode skips one")
        << QByteArray("{\\rtf1 caf\\u233?s}") << QStringLiteral("cafés");
    QTest::newRow("unicode skip count")
        << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80 net}") << QStringLiteral("€ net");
    QTest::newRow("skip ends with group")
        << QByteArray("{\\rtf1\\uc3 {\\u233}xyz}") << QStringLiteral("éxyz");
    // Negative parameters are signed 16-bit values: -10179 + 65536 = 0xD83D and -8694 + 65536 =
    // 0xDE0A. That is a surrogate pair, which must combine into the single character U+1F60A.
    QTest::newRow("negative unicode and pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8694? ok}") << QStringLiteral("\U0001F60A ok");
    // \par splits paragraphs, but the trailing \par before the closing brace must not leave an
    // empty last paragraph, so no '\n' follows "deux".
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 un\\par deux\\par}")
                                << QStringLiteral("un\ndeux");
    // \line must give U+2028, a break inside the paragraph, and \tab a tab character.
    QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}")
                                  << QStringLiteral("a") + QChar(QChar::LineSeparator) +
                                         QStringLiteral("b\tc");
    // Raw CR and LF bytes in the source are dropped, not turned into spaces, so the two words
    // join.
    QTest::newRow("line ends of the file are not text")
        << QByteArray("{\\rtf1 deux\r\nmots}") << QStringLiteral("deuxmots");
    QTest::newRow("escaped symbols")
        << QByteArray("{\\rtf1 \\{a\\}\\\\b\\~c}")
        << QStringLiteral("{a}\\b") + QChar(0xA0) + QStringLiteral("c");
    // One space after a control word is its delimiter and is consumed. With two spaces after
    // \bullet and \rdblquote, the second space stays as text.
    QTest::newRow("named symbols")
        << QByteArray("{\\rtf1 \\bullet  \\ldblquote x\\rdblquote  \\emdash}")
        << QStringLiteral("• “x” —");
    // The font and colour table groups are consumed as tables and add no text.
    QTest::newRow("font and colour tables are not text")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}"
               "{\\colortbl;\\red255\\green0\\blue0;}\\f0 texte}")
        << QStringLiteral("texte");
    // A \pict group, hex data included, produces no text.
    QTest::newRow("picture skipped")
        << QByteArray("{\\rtf1 avant{\\pict\\pngblip\\picw10 89504e470d0a}apr\\'e8s}")
        << QStringLiteral("avantaprès");
    // {\* ...} groups with unknown destinations are skipped whole, nested groups included, and so
    // are \info and its \title.
    QTest::newRow("ignorable destinations skipped")
        << QByteArray(
               "{\\rtf1{\\*\\generator Riched20 10.0;}{\\info{\\title Titre}}{\\*\\unknown "
               "{x}y}vu}")
        << QStringLiteral("vu");
    QTest::newRow("binary data skipped")
        << QByteArray("{\\rtf1 a{\\pict\\bin4 {}}\\}b}") << QStringLiteral("ab");
    // Input that does not start as RTF is shown as plain text, with its line breaks kept.
    QTest::newRow("plain text file")
        << QByteArray("Bonjour\nle monde") << QStringLiteral("Bonjour\nle monde");
    // Plain text is also decoded as cp1252, as the expected é shows.
    QTest::newRow("plain cp1252 text") << QByteArray("caf\xe9") << QStringLiteral("café");
    QTest::newRow("empty") << QByteArray() << QString();
    // Damaged documents show what can be read.
    QTest::newRow("missing closing braces")
        << QByteArray("{\\rtf1 {\\b gras") << QStringLiteral("gras");
    // A surplus } that would close the outermost group early does not stop reading, so " b" still
    // appears.
    QTest::newRow("stray closing brace keeps the rest")
        << QByteArray("{\\rtf1 a}} b}") << QStringLiteral("a b");
    // The explicit length of 15 keeps the embedded NUL byte. Nothing after the document's final
    // brace may be shown.
    QTest::newRow("text after the document")
        << QByteArray("{\\rtf1 fin}\r\n\0 ", 15) << QStringLiteral("fin");
    // A \' escape cut off after one hex digit is dropped.
    QTest::newRow("truncated hex escape") << QByteArray("{\\rtf1 x\\'e") << QStringLiteral("x");
    // A \' followed by non-hex characters is dropped, and the characters are kept as text.
    QTest::newRow("bad hex escape") << QByteArray("{\\rtf1 x\\'zzy}") << QStringLiteral("xzzy");
    QTest::newRow("truncated control") << QByteArray("{\\rtf1 x\\") << QStringLiteral("x");
    QTest::newRow("truncated unicode") << QByteArray("{\\rtf1 x\\u") << QStringLiteral("x");
    QTest::newRow("huge parameter")
        << QByteArray("{\\rtf1\\fs99999999999999999 x\\u99999999999?y}") << QStringLiteral("xy");
    // A \bin length past the end of input takes everything that is left, so " abc}" disappears.
    QTest::newRow("huge binary length")
        << QByteArray("{\\rtf1 x\\bin999999999 abc}") << QStringLiteral("x");
}

void TestWindows::rtfText() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    LoadRtf(&doc, rtf);
    // toRawText keeps U+2028 and U+00A0, which toPlainText would turn into '\n' and a space. This
    // lets the \line and \~ rows be told apart from \par and a normal space.
    QString shown = doc.toRawText();
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QCOMPARE(shown, text);
}

// Each row names a probe word and the format expected on its first character. Rows with no \fs in
// force expect 12 points.
void TestWindows::rtfCharacterFormats_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("colour");  // empty: the default text colour

    // \fs counts half-points, so \fs36 is 18 points. Inner groups add to the outer group's format,
    // and closing a group restores the format that was in force before it.
    const QByteArray nested("{\\rtf1 {\\b gras {\\i\\ul tout}{\\fs36 grand} encore} rien}");
    QTest::newRow("bold group") << nested << "gras" << true << false << false << 12.0 << "";
    QTest::newRow("nested adds") << nested << "tout" << true << true << true << 12.0 << "";
    QTest::newRow("sibling group restored")
        << nested << "grand" << true << false << false << 18.0 << "";
    QTest::newRow("inner group ended")
        << nested << "encore" << true << false << false << 12.0 << "";
    QTest::newRow("outer group ended") << nested << "rien" << false << false << false << 12.0 << "";

    const QByteArray toggles(
        "{\\rtf1 \\b\\i un\\b0  deux\\i0\\ul  trois\\ulnone  quatre\\ul\\b\\fs20  cinq\\plain  "
        "six}");
    QTest::newRow("switched on") << toggles << "un" << true << true << false << 12.0 << "";
    QTest::newRow("b0") << toggles << "deux" << false << true << false << 12.0 << "";
    QTest::newRow("i0 and ul") << toggles << "trois" << false << false << true << 12.0 << "";
    QTest::newRow("ulnone") << toggles << "quatre" << false << false << false << 12.0 << "";
    QTest::newRow("fs20") << toggles << "cinq" << true << false << true << 10.0 << "";
    QTest::newRow("plain resets") << toggles << "six" << false << false << false << 12.0 << "";

    // The colour table has an empty entry 0, red as entry 1, navy as entry 2 and an empty entry 3.
    // \cf3 picks an empty entry and \cf9 lies past the end, so neither may set a colour.
    const QByteArray colours(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;;}"
        "{\\cf2 bleu} {\\cf1 rouge} {\\cf3 auto} {\\cf9 horsTable} noir}");
    QTest::newRow("cf2") << colours << "bleu" << false << false << false << 12.0 << "#000080";
    QTest::newRow("cf1") << colours << "rouge" << false << false << false << 12.0 << "#ff0000";
    QTest::newRow("auto entry") << colours << "auto" << false << false << false << 12.0 << "";
    QTest::newRow("index out of the table")
        << colours << "horsTable" << false << false << false << 12.0 << "";
    QTest::newRow("group end restores colour")
        << colours << "noir" << false << false << false << 12.0 << "";
}

void TestWindows::rtfCharacterFormats() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);
    QTextDocument doc;
    LoadRtf(&doc, rtf);
    // If the probe is missing, the message prints the loaded text; otherwise the later comparisons
    // would silently test a default format.
    QVERIFY2(!doc.find(probe).isNull(), qPrintable(doc.toPlainText()));
    const QTextCharFormat f = FormatOf(doc, probe);
    // Compared with >= Bold, so any heavier weight also counts as bold.
    QTEST(f.fontWeight() >= QFont::Bold, "bold");
    QTEST(f.fontItalic(), "italic");
    QTEST(f.fontUnderline(), "underline");
    QTEST(f.fontPointSize(), "points");
    QFETCH(QString, colour);
    // An empty column means no colour was set, not a black brush, so the format must lack the
    // ForegroundBrush property.
    if (colour.isEmpty())
        QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
    else
        QCOMPARE(f.foreground().color().name(), colour);
}

void TestWindows::rtfAlignment_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("alignment");

    // \pard resets alignment to left. An alignment set inside a group ends with the group, so
    // "Apres" goes back to the earlier \qj. With \ql\qc the later word wins, even for the final
    // paragraph that has no \par.
    const QByteArray doc(
        "{\\rtf1\\pard\\qc Titre\\par\\pard Gauche\\par\\qr Droite\\par\\qj Justifie\\par"
        "{\\qc Groupe\\par}Apres\\par\\ql\\qc Dernier}");
    QTest::newRow("centred") << doc << "Titre" << int(Qt::AlignHCenter);
    QTest::newRow("pard resets") << doc << "Gauche" << int(Qt::AlignLeft);
    QTest::newRow("right") << doc << "Droite" << int(Qt::AlignRight);
    QTest::newRow("justified") << doc << "Justifie" << int(Qt::AlignJustify);
    QTest::newRow("group") << doc << "Groupe" << int(Qt::AlignHCenter);
    QTest::newRow("after the group") << doc << "Apres" << int(Qt::AlignJustify);
    QTest::newRow("last paragraph without par") << doc << "Dernier" << int(Qt::AlignHCenter);
}

void TestWindows::rtfAlignment() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);
    QFETCH(int, alignment);
    QTextDocument doc;
    LoadRtf(&doc, rtf);
    QCOMPARE(int(AlignmentOf(doc, probe)), alignment);
}

void TestWindows::rtfDamagedInputNeverCrashes() {
    // Cuts and byte changes of a real document, from a fixed generator state so a failure can be
    // replayed.
    const QByteArray sample(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss "
        "Arial;}}{\\colortbl;\\red0\\green0\\blue128;}"
        "{\\*\\generator x;}\\pard\\qc\\b\\fs32\\cf1 Bienvenue\\b0\\par\\pard\\fi-360\\li720 "
        "\\'95\\tab Caf\\'e9 "
        "\\u233?t\\'e9{\\pict\\bin3 abc}\\line{\\i fin}\\par}");
    // Replacement bytes come from RTF syntax (braces, backslash, quote, hex digits, u, ?, - and
    // ;), so the damage produces partial control words and escapes rather than ordinary text.
    const QByteArray alphabet("{}\\'0123456789abcdefu?-; ");
    // A fixed seed gives the same 3000 damaged inputs on every run.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 3000; ++round) {
        // bounded(size + 1) allows any prefix length from empty to the whole sample.
        QByteArray damaged = sample.left(random.bounded(sample.size() + 1));
        // Zero to five byte replacements per round; the empty check avoids indexing into an empty
        // array.
        const int changes = random.bounded(6);
        for (int k = 0; k < changes && !damaged.isEmpty(); ++k)
            damaged[random.bounded(damaged.size())] = alphabet[random.bounded(alphabet.size())];
        QTextDocument doc;
        // The round passes as long as loading returns; its result is not checked.
        LoadRtf(&doc, damaged);
    }
    // 200000 nested groups: the loader has to cope with that depth and still produce only the
    // inner text.
    QTextDocument deep;
    LoadRtf(&deep,
            QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + "profond" + QByteArray(200000, '}'));
    QCOMPARE(deep.toPlainText(), QStringLiteral("profond"));
    QTextDocument closing;
    // Runs of 100000 surplus closing braces, as in the stray-brace row, must not stop reading, so
    // " b" remains.
    LoadRtf(&closing, "{\\rtf1 a" + QByteArray(100000, '}') + " b" + QByteArray(100000, '}'));
    QCOMPARE(closing.toPlainText(), QStringLiteral("a b"));
}

void TestWindows::rtfMissingFileIsAFrenchError() {
    QTemporaryDir dir;
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("ancien texte"));
    const QString path = dir.filePath(QStringLiteral("absent.rtf"));
    try {
        // A missing file is reported by throwing VelmoError; QFAIL runs only if nothing is thrown.
        LoadRtfFile(&edit, path);
        QFAIL("no error for a missing file");
    } catch (const VelmoError& e) {
        QVERIFY(e.message().contains(QStringLiteral("absent.rtf")));
        QVERIFY(e.message().contains(QStringLiteral("introuvable")));
    }
    // The edit's earlier text is cleared even though loading failed.
    QVERIFY(edit.toPlainText().isEmpty());

    QFile file(dir.filePath(QStringLiteral("page.rtf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 {\\b Page} d'aide}");
    file.close();
    // On success LoadRtfFile returns true, fills the edit and leaves it read-only.
    QVERIFY(LoadRtfFile(&edit, file.fileName()));
    QCOMPARE(edit.toPlainText(), QStringLiteral("Page d'aide"));
    QVERIFY(edit.isReadOnly());
}

// Only an exact "O" starts with the box ticked. Closing writes "O" when the box is ticked and "N"
// otherwise, whatever value was stored before.
void TestWindows::splashSetting_data() {
    QTest::addColumn<QString>("stored");  // empty: no setting yet
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("clickBox");
    QTest::addColumn<QString>("written");

    QTest::newRow("no setting, box ticked") << "" << false << true << "O";
    QTest::newRow("no setting, left alone") << "" << false << false << "N";
    QTest::newRow("O kept") << "O" << true << false << "O";
    QTest::newRow("O unticked") << "O" << true << true << "N";
    // A lowercase "o" leaves the box unticked, so closing writes "N".
    QTest::newRow("only O counts") << "o" << false << false << "N";
}

void TestWindows::splashSetting() {
    QFETCH(QString, stored);
    QFETCH(bool, clickBox);
    TempAppData app;
    if (!stored.isEmpty())
        WriteSettingText(QStringLiteral("Splash"), QStringLiteral("Auto"), stored);
    Tfrm_SplashScreen splash;
    QTEST(splash.CheckBox1->isChecked(), "ticked");
    // The lambda drives the open dialog. Button1 ends it with Rejected, and the state of the box
    // decides the stored value.
    const int result = RunModal(splash, [&] {
        if (clickBox) QTest::mouseClick(splash.CheckBox1, Qt::LeftButton);
        QTest::mouseClick(splash.Button1, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QTEST(ReadSettingText(QStringLiteral("Splash"), QStringLiteral("Auto")), "written");
}

void TestWindows::splashTimedShowWritesNothing() {
    TempAppData app;
    Tfrm_SplashScreen splash;
    // After a timed show, ticking the box and closing must store nothing; the explicit hide makes
    // sure the window is hidden whatever Escape did.
    splash.showTimed();
    QVERIFY(splash.isVisible());
    splash.CheckBox1->setChecked(true);
    QTest::keyClick(&splash, Qt::Key_Escape);  // a timed show ends by hiding, whatever happens
    splash.hide();
    QCOMPARE(ReadSettingText(QStringLiteral("Splash"), QStringLiteral("Auto")), QString());

    // "A propos de" shows the same window modally; closing it now stores the choice.
    RunModal(splash, [&] { QTest::keyClick(splash.Button1, Qt::Key_Space); });
    QCOMPARE(ReadSettingText(QStringLiteral("Splash"), QStringLiteral("Auto")),
             QStringLiteral("O"));
}

void TestWindows::splashShowsTheProgramVersion() {
    TempAppData app;
    Tfrm_SplashScreen splash;
    // The regex requires the version macro to be four dot-separated numbers.
    QCOMPARE(splash.Label2->text(), QStringLiteral("Version ") + QStringLiteral(VELMO_VERSION));
    QVERIFY(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                .match(splash.Label2->text())
                .hasMatch());
}

void TestWindows::splashUnwritableSettingsStillCloses() {
    TempAppData app;
    DialogRecorder boxes;
    // A folder created where the settings file should be makes the write fail. The dialog must
    // still close with Rejected and show exactly one error box.
    QVERIFY(QDir().mkpath(SettingsFilePath()));  // a folder where the settings file should be
    Tfrm_SplashScreen splash;
    const int result = RunModal(splash, [&] { QTest::mouseClick(splash.Button1, Qt::LeftButton); });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().first, Dialogs::Kind::Error);
    QVERIFY2(boxes.last().contains(QStringLiteral("Impossible d'enregistrer")),
             qPrintable(boxes.last()));
}

// A stored "O" makes the window close by itself without staying visible. "N" or no setting keeps
// it shown, and ticking the box before closing writes "O".
void TestWindows::presentationShowAndClose_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("clickBox");
    QTest::addColumn<bool>("closesAtOnce");
    QTest::addColumn<QString>("written");

    QTest::newRow("not to be shown") << "O" << false << true << "O";
    QTest::newRow("shown, closed") << "N" << false << false << "N";
    QTest::newRow("no setting, box ticked") << "" << true << false << "O";
}

void TestWindows::presentationShowAndClose() {
    QFETCH(QString, stored);
    QFETCH(bool, clickBox);
    QFETCH(bool, closesAtOnce);
    TempAppData app;
    DialogRecorder boxes;
    if (!stored.isEmpty())
        WriteSettingText(QStringLiteral("Presentation"), QStringLiteral("Affichage"), stored);
    Tfrm_InfosProgramme window;
    bool stayedOpen = false;
    const int result = RunModal(window, [&] {
        // The 50 ms wait lets a window that closes itself on show do so before its visibility is
        // checked.
        QTest::qWait(50);
        stayedOpen = window.isVisible();
        // A window that closed at once is not touched, and its result must still be Rejected.
        if (!stayedOpen) return;
        if (clickBox) QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(stayedOpen, !closesAtOnce);
    QTEST(ReadSettingText(QStringLiteral("Presentation"), QStringLiteral("Affichage")), "written");
    QVERIFY(boxes.shown.isEmpty());
}

void TestWindows::presentationTextIsReadOnly() {
    TempAppData app;
    Tfrm_InfosProgramme window;
    // prepared() must be true right after construction, before the document is inspected.
    QVERIFY(window.prepared());
    QTextDocument* doc = window.RichEdit1->document();
    const QTextCursor title = doc->find(QStringLiteral("Bienvenue dans Velmo"));
    QVERIFY(!title.isNull());
    // Besides the bold title, accented words and œ must come through intact from the help
    // document.
    QVERIFY(title.charFormat().fontWeight() >= QFont::Bold);
    QVERIFY(!doc->find(QStringLiteral("Bénéfice souhaité")).isNull());
    QVERIFY(!doc->find(QStringLiteral("main-d'œuvre")).isNull());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextEdit* edit = window.RichEdit1;
    edit->setFocus();
    const QString before = doc->toPlainText();
    // Typing, Delete, Backspace, Return, paste, cut and undo must leave the text unchanged and the
    // window open.
    QTest::keyClicks(edit, QStringLiteral("abc xyz"));
    for (int key : {int(Qt::Key_Delete), int(Qt::Key_Backspace), int(Qt::Key_Return)})
        QTest::keyClick(edit, Qt::Key(key));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc->toPlainText(), before);
    QVERIFY(window.isVisible());

    // The reading keys still move through the text.
    QScrollBar* bar = edit->verticalScrollBar();
    // The scroll checks need text taller than the view; otherwise the bar's maximum stays 0.
    QVERIFY2(bar->maximum() > 0, "the presentation should be longer than the box");
    QTest::keyClick(edit, Qt::Key_PageDown);
    QVERIFY(bar->value() > 0);
    QTest::keyClick(edit, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(edit, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(edit, Qt::Key_Up);
    QVERIFY(bar->value() < bar->maximum());
}

void TestWindows::presentationMailLink() {
    TempAppData app;
    ShellRecorder shell;
    Tfrm_InfosProgramme window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.LBL_Mail->text().contains(SupportMailAddress), true);
    // A click at the label's centre must give exactly one shell request, a mailto: target with the
    // support address.
    QTest::mouseClick(window.LBL_Mail, Qt::LeftButton, {}, window.LBL_Mail->rect().center());
    QCOMPARE(shell.requests.size(), 1);
    QCOMPARE(shell.requests.first().target, QStringLiteral("mailto:") + SupportMailAddress);
}

void TestWindows::presentationMissingDocument() {
    TempAppData app;
    QTemporaryDir emptyHelp;
    // With the help folder pointed at an empty temporary folder, presentation.rtf cannot be found.
    HelpFolderOverride help(emptyHelp.path());
    DialogRecorder boxes;
    Tfrm_InfosProgramme window;
    // With no body, the window has to end on its own. It shows one error box naming the file and
    // writes nothing to the setting.
    QCOMPARE(RunModal(window), int(QDialog::Rejected));
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().first, Dialogs::Kind::Error);
    QVERIFY2(boxes.last().contains(QStringLiteral("presentation.rtf")), qPrintable(boxes.last()));
    QVERIFY(boxes.last().contains(QStringLiteral("introuvable")));
    QCOMPARE(ReadSettingText(QStringLiteral("Presentation"), QStringLiteral("Affichage")),
             QString());
    window.show();  // asked to open again: the error again, never an empty window
    QVERIFY(!window.isVisible());
    QCOMPARE(boxes.shown.size(), 2);
}

void TestWindows::detailsCancelKeepsStoredText() {
    TempAppData app;
    // The contact memo calls work on an open project; detailsWithoutProject shows that the window
    // refuses to run without one.
    app.openNewProject();
    const QString stored = QStringLiteral("DUPONT Jean\n31000 TOULOUSE");
    SaveContactMemo(stored);
    Tfrm_Coordonnees details;
    QCOMPARE(details.Memo1->toPlainText(), stored);
    // The text is replaced and then BitBtn2 is clicked: the result is Rejected, and the stored
    // memo stays as it was.
    const int result = RunModal(details, [&] {
        details.Memo1->selectAll();
        QTest::keyClicks(details.Memo1, QStringLiteral("autre chose"));
        QTest::mouseClick(details.BitBtn2, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(LoadContactMemo(), stored);
}

void TestWindows::detailsOkStoresText_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty box") << QString();
    // Double quotes, apostrophes, a semicolon and a line break must all come back exactly as
    // typed.
    QTest::newRow("quotes and lines")
        << QStringLiteral("Martin \"l'artisan\"\n2 rue d'Alsace; DROP TABLE Parametre");
}

void TestWindows::detailsOkStoresText() {
    QFETCH(QString, typed);
    TempAppData app;
    app.openNewProject();
    SaveContactMemo(QStringLiteral("ancien texte"));
    Tfrm_Coordonnees details;
    const int result = RunModal(details, [&] {
        details.Memo1->selectAll();
        QTest::keyClick(details.Memo1, Qt::Key_Delete);
        // Each line is typed separately, with a Return key press between lines, the way a user
        // enters a line break in the memo.
        const QStringList lines = typed.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(details.Memo1, Qt::Key_Return);
            QTest::keyClicks(details.Memo1, lines[i]);
        }
        QTest::mouseClick(details.BitBtn1, Qt::LeftButton);
    });
    // BitBtn1 accepts the dialog and stores exactly the typed text, the empty case included.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(LoadContactMemo(), typed);
}

void TestWindows::detailsWithoutProject() {
    TempAppData app;
    DialogRecorder boxes;
    Tfrm_Coordonnees details;
    // Without a project, the window ends with Rejected after a single error box.
    QCOMPARE(RunModal(details), int(QDialog::Rejected));
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().first, Dialogs::Kind::Error);
}

void TestWindows::updateContinueEndsProgram_data() {
    QTest::addColumn<bool>("hooked");
    // With the hook set, the recorder answers false, so starting the updater fails; without the
    // hook no recorder exists.
    QTest::newRow("updater refuses to start") << true;
    QTest::newRow("no updater installed") << false;
}

void TestWindows::updateContinueEndsProgram() {
    QFETCH(bool, hooked);
    TempAppData app;
    std::unique_ptr<ShellRecorder> shell;
    // Held in a unique_ptr so that the recorder, and with it the hook, exists only in the hooked
    // row.
    if (hooked) shell = std::make_unique<ShellRecorder>(false);
    bool aboutToQuit = false;
    // aboutToQuit shows that the program's quit path ran. The connection is removed afterwards so
    // later loops never write through the reference to this local flag.
    const auto seen =
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { aboutToQuit = true; });
    int result = -2;
    // The window is built and run inside the loop, so its request to end the program ends
    // RunInMainLoop with 0 instead of the fallback's 3.
    const int exitCode = RunInMainLoop([&] {
        Tfrm_MajInternet update;
        result =
            RunModal(update, [&] { QTest::mouseClick(update.BBTN_Continuer, Qt::LeftButton); });
    });
    disconnect(seen);
    QCOMPARE(exitCode, 0);
    QVERIFY(aboutToQuit);
    QCOMPARE(result, int(QDialog::Accepted));
    // The single request must target the download program under app.path(), with the argument
    // "auto" and app.path() as its working folder.
    if (hooked) {
        QCOMPARE(shell->requests.size(), 1);
        const ShellRequest& r = shell->requests.first();
        QCOMPARE(r.target, QDir(app.path()).filePath(QStringLiteral("Velmo/download.exe")));
        QCOMPARE(r.arguments, QStringList{QStringLiteral("auto")});
        QCOMPARE(r.workingFolder, app.path());
    }
}

void TestWindows::updateCloseDoesNothingElse() {
    TempAppData app;
    ShellRecorder shell;
    int result = -2;
    const int exitCode = RunInMainLoop([&] {
        Tfrm_MajInternet update;
        // The memo is disabled and holds seven lines of text.
        QVERIFY(!update.Memo1->isEnabled());
        QCOMPARE(update.Memo1->toPlainText().split(QLatin1Char('\n')).size(), 7);
        result = RunModal(update, [&] { QTest::mouseClick(update.BitBtn2, Qt::LeftButton); });
    });
    // Exit code 3 means the fallback ended the loop, so closing did not end the program; no shell
    // request may be made.
    QCOMPARE(exitCode, 3);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(shell.requests.isEmpty());
}

VELMO_TEST_MAIN(TestWindows)
#include "test_windows.moc"
