/*
 * Drives the command-line parser and answerer, the help folder lookup and the application identity
 * through data-driven Qt Test cases. parse_data feeds argument lists to ParseCommandLine and
 * compares the chosen action and the refusal reason. answers turns parsed requests into the text,
 * the stream and the exit code the program gives without opening a window. The help folder cases
 * install an override path and compare what HelpFolder reports, and the icon case renders the
 * default window icon of a bare dialog at several sizes. answers sets the app-data folder and
 * resets it at its end, so later cases do not see the temporary folder.
 */
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "data/Settings.h"
#include "platform/Application.h"
#include "shell/CommandLine.h"
#include "support/TestSupport.h"

// Registers the enum with Qt's meta-type system; without it QTest::addColumn and QFETCH cannot
// carry a CommandLineAction.
Q_DECLARE_METATYPE(CommandLineAction)

// How the program presents itself: the command line answered without a window, the icon and
// desktop name its windows carry, the help folder's path as shown.
class TestPresentation : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void answers();
    void helpFolderIsTidied_data();
    void helpFolderIsTidied();
    void windowsCarryTheIcon();
};

// Each row gives the arguments, the expected action and the refusal text, which is empty unless
// the action is Refuse.
void TestPresentation::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLineAction>("action");
    QTest::addColumn<QString>("why");
    using A = CommandLineAction;
    QTest::newRow("nothing") << QStringList() << A::Run << QString();
    QTest::newRow("help") << QStringList{"--help"} << A::Help << QString();
    QTest::newRow("short help") << QStringList{"-h"} << A::Help << QString();
    QTest::newRow("version") << QStringList{"--version"} << A::Version << QString();
    QTest::newRow("short version") << QStringList{"-v"} << A::Version << QString();
    // With both flags given, help is chosen: here -v comes first and still loses.
    QTest::newRow("help wins") << QStringList{"-v", "--help"} << A::Help << QString();
    QTest::newRow("Qt options go on to Qt")
        << QStringList{"-platform", "offscreen", "--style=fusion", "-reverse"} << A::Run
        << QString();
    // The value belongs to the option, as Qt reads it: it is no option of ours.
    QTest::newRow("Qt option's value")
        << QStringList{"-qwindowtitle", "--help"} << A::Run << QString();
    // The double-dash spelling of a Qt option is also passed over with its value, so --version
    // after it is still read as ours.
    QTest::newRow("version after a Qt option")
        << QStringList{"--platform", "offscreen", "--version"} << A::Version << QString();
    QTest::newRow("unknown option")
        << QStringList{"--aide"} << A::Refuse << QString("option inconnue «\u00a0--aide\u00a0»");
    // An unknown option refuses the whole line even after a recognised one, and the reason names
    // the unknown one.
    QTest::newRow("unknown after help")
        << QStringList{"--help", "-x"} << A::Refuse << QString("option inconnue «\u00a0-x\u00a0»");
    // A Qt option that takes no value is refused when a value is attached to it, rather than
    // passed on.
    QTest::newRow("Qt flag given a value") << QStringList{"-reverse=oui"} << A::Refuse
                                           << QString("option inconnue «\u00a0-reverse=oui\u00a0»");
    QTest::newRow("Qt option without its value")
        << QStringList{"-platform"} << A::Refuse
        << QString("l'option «\u00a0-platform\u00a0» attend une valeur");
    // A positional argument is refused whether it looks like a file name or is a single dash.
    QTest::newRow("a file") << QStringList{"Velmo.abs"} << A::Refuse
                            << QString("argument inattendu «\u00a0Velmo.abs\u00a0»");
    QTest::newRow("a lone dash") << QStringList{"-"} << A::Refuse
                                 << QString("argument inattendu «\u00a0-\u00a0»");
}

void TestPresentation::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineAction, action);
    QFETCH(QString, why);
    const CommandLineRequest request = ParseCommandLine(arguments);
    QCOMPARE(request.action, action);
    QCOMPARE(request.why, why);
}

void TestPresentation::answers() {
    QTemporaryDir appdata;
    SetAppDataFolder(appdata.path());
    // The override holds a path with a ".." step, so the usage can be checked to show it resolved:
    // /opt/velmo/bin/.. collapses to /opt/velmo.
    HelpFolderOverride help(QStringLiteral("/opt/velmo/bin/../share/velmo/Aide"));

    const CommandLineAnswer version = AnswerCommandLine({CommandLineAction::Version, {}});
    QCOMPARE(version.text, QStringLiteral("Velmo " VELMO_VERSION "\n"));
    QCOMPARE(version.toStandardError, false);
    QCOMPARE(version.exitCode, 0);

    // The usage names this installation's folders, the guide's path tidied.
    const CommandLineAnswer usage = AnswerCommandLine({CommandLineAction::Help, {}});
    QCOMPARE(usage.toStandardError, false);
    QCOMPARE(usage.exitCode, 0);
    // Only the opening line is compared whole; the other lines are looked for anywhere in the
    // text, so their order and the lines between them may change.
    QVERIFY(usage.text.startsWith(QStringLiteral("Utilisation\u00a0: velmo [option]\n")));
    for (const QString& line :
         {QStringLiteral("dossiers des entreprises  ") + appdata.path() + "/Velmo/dossiers",
          QStringLiteral("préférences               ") + SettingsFilePath(),
          QStringLiteral("guide                     /opt/velmo/share/velmo/Aide/guide.pdf"),
          QStringLiteral("-h, --help"), QStringLiteral("-v, --version")})
        QVERIFY2(usage.text.contains(line), qPrintable(line + "\n" + usage.text));

    const CommandLineAnswer refused = AnswerCommandLine(ParseCommandLine({"--aide"}));
    QCOMPARE(refused.toStandardError, true);
    QCOMPARE(refused.exitCode, 2);
    // A refusal prints the program name and the reason, a blank line, then the same usage text the
    // help action gives.
    QCOMPARE(refused.text,
             QStringLiteral("velmo\u00a0: option inconnue «\u00a0--aide\u00a0»\n\n") + usage.text);
    // Resets the app-data folder so later cases do not point at the temporary one, which is
    // removed when appdata goes out of scope.
    SetAppDataFolder(QString());
}

// Each row gives the path handed to the override and the path HelpFolder must report: without
// "..", ".", doubled or trailing separators, and made absolute.
void TestPresentation::helpFolderIsTidied_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::newRow("up and back") << "/usr/bin/../share/velmo/Aide"
                                 << "/usr/share/velmo/Aide";
    QTest::newRow("doubled and trailing separators") << "/srv//velmo/./Aide/"
                                                     << "/srv/velmo/Aide";
    // A relative override is resolved against the current directory: ./Aide/../Aide cleans to
    // Aide, which then becomes <current directory>/Aide.
    QTest::newRow("relative") << "./Aide/../Aide" << QDir::currentPath() + "/Aide";
    // Beside the program, as in the build tree.
    QTest::newRow("beside the program")
        << QString() << QDir::cleanPath(QCoreApplication::applicationDirPath() + "/Aide");
}

void TestPresentation::helpFolderIsTidied() {
    QFETCH(QString, given);
    QFETCH(QString, shown);
    HelpFolderOverride help(given);
    QCOMPARE(HelpFolder(), shown);
}

// setupIdentity comes first because the desktop name and the window icon are application-wide, and
// a dialog with no icon of its own falls back to the application's.
void TestPresentation::windowsCarryTheIcon() {
    VelmoApplication::setupIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("velmo"));
    // A dialog that sets no icon of its own shows the program's, drawn at every size a taskbar
    // or a title bar asks for: the clock's white face at the centre of the dark square.
    QDialog dialog;
    const QIcon icon = dialog.windowIcon();
    // The sampled points are proportions of the side, so the same spots are checked at each size:
    // at 16 px they fall at (1, 8) and (6, 8), at 256 px at (20, 128) and (104, 140).
    for (int size : {16, 32, 64, 256}) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // Full opacity this near the left edge shows the square reaches it with no transparent
        // margin.
        QCOMPARE(image.pixelColor(size * 8 / 100, size / 2).alpha(), 255);  // the dark square
        QVERIFY2(qGray(image.pixel(size * 41 / 100, size * 55 / 100)) > 200,
                 qPrintable(QStringLiteral("size %1").arg(size)));  // the face
    }
}

VELMO_TEST_MAIN(TestPresentation)
#include "test_presentation.moc"
