/*
 * Qt Test cases for the shell layer: creating, deleting and opening projects, the main window's
 * launcher and amounts panel, stored window state, colours and look, the new-project,
 * folder-chooser and preferences dialogs, and the start-up sequence. Before each test, init builds
 * a fresh TempAppData and DialogRecorder and installs hooks. Shell-open requests are collected in
 * opened_ and function-screen openings in screens_, so nothing external is launched. Modal dialogs
 * are answered by ModalDriver steps queued before the action that opens them, and message boxes
 * are captured by the recorder rather than shown. cleanup removes the hooks and restores the
 * process-wide colours and look so that no test leaks state into the next.
 */
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <functional>
#include <memory>

#include "billing/TimeTotals.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/ProjectFigures.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "data/Skeleton.h"
#include "platform/Colours.h"
#include "platform/ShellOpen.h"
#include "shell/Launcher.h"
#include "shell/Projects.h"
#include "shell/Startup.h"
#include "shell/UF_ChoixDossier.h"
#include "shell/UF_Nouveau.h"
#include "shell/UF_Preferences.h"
#include "shell/UF_Principal.h"
#include "shell/UF_SplashScreen.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"

namespace {

// Queued, so reject runs from the dialog's own event loop after the driver step returns, not from
// inside the step.
void Reject(QWidget* w) {
    QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
}

// Looks up a descendant by object name (findChild searches recursively). It aborts the whole run
// with qFatal when the child is absent, so every caller may use the result without a null check.
template <typename T = QWidget>
T* Child(QObject* parent, const QString& name) {
    T* c = parent->findChild<T*>(name);
    if (!c) qFatal("missing child %s", qPrintable(name));
    return c;
}

// Reads the text of a named QLabel, typically one of the amounts panel's figures.
QString LabelText(QWidget* w, const char* name) {
    return Child<QLabel>(w, QString::fromLatin1(name))->text();
}

// Runs a statement on the default Query connection. ouvrir shows the other form, which passes an
// explicit Database for a project that is not the open one.
void Exec(const QString& sql) {
    Query(sql).exec();
}

// Types the name of a new project and presses OK.
ModalDriver::Step CreateProjectStep(const QString& typed, const QStringList& details = {}) {
    return [typed, details](QWidget* d) {
        QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("edt_NomProjet")), typed);
        // Details fill Edit1, Edit2, … in order, so the list follows the contact-details field
        // order. An empty typed adds nothing to the name field, leaving whatever the step's caller
        // already typed there.
        for (int i = 0; i < details.size(); ++i)
            Child<QLineEdit>(d, QStringLiteral("Edit%1").arg(i + 1))->setText(details[i]);
        Child<QPushButton>(d, QStringLiteral("BitBtn1"))->click();
    };
}

QString NNBSP(const char* grouped) {
    return QString::fromUtf8(grouped).replace(QLatin1Char(' '), QChar(0x202F));
}

// A whole amount in euros as the amounts panel writes it: "45 000 €".
QString Euros(const char* grouped) {
    return NNBSP(grouped) + QChar(0x00A0) + QStringLiteral("€");
}

}  // namespace

// Each private slot is one test function that QtTest runs between init and cleanup. A slot ending
// in _data supplies the rows for the test of the same name.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Projects
    void contactDetailsLines_data();
    void contactDetailsLines();
    void createProjectMakesItCurrentInSettings();
    void createProjectRefusesNames_data();
    void createProjectRefusesNames();
    void failedSkeletonCopyLeavesNothing_data();
    void failedSkeletonCopyLeavesNothing();
    void unwritableSettingsLeaveNoProject();
    void damagedSkeletonIsWrittenAnew_data();
    void damagedSkeletonIsWrittenAnew();
    void deleteProjectFolder();
    void storedProjectThatCannotOpen();

    // Main window
    void captionMenuAndGuideFollowTheProject();
    void launcherPrerequisites_data();
    void launcherPrerequisites();
    void launcherWithoutProject();
    void launcherGuideAndUnknownCodes();
    void amountsPanelInFrench_data();
    void amountsPanelInFrench();
    void negativeProfitCountsButSkipsContributions();
    void windowState_data();
    void windowState();
    void colourSettings_data();
    void colourSettings();
    void unwritableSettingsFileOnClose();
    void settingsWriteIsWholeOrNothing();
    void failedCreationChangesNoSetting();

    // Dialogs
    void newProjectFromMenu();
    void newProjectBadNamesKeepDialogOpen();
    void newProjectEnterMovesFocus();
    void chooserListsAndDeletes();
    void ouvrir_data();
    void ouvrir();
    void preferencesStoreColoursAndDetails_data();
    void preferencesStoreColoursAndDetails();
    void preferencesCalmLookKeepsOwnColours();

    void windowWithoutProjectAfterAFailedOpening();
    void readOnlyProjectIsSaidOnceAtOpening();

    // Start-up
    void startup_data();
    void startup();

private:
    // Recreated by init and released by cleanup, the recorder first, so each test function sees
    // its own application data and its own list of shown boxes.
    std::unique_ptr<TempAppData> app_;
    std::unique_ptr<DialogRecorder> boxes_;
    QStringList opened_;   // shell requests
    QStringList screens_;  // captions of the function screens opened

    QString makeProject(const QString& name);
    std::unique_ptr<Tfrm_Principal> mainWindow();
};

// Runs before every test function, so opened_ and screens_ only ever hold what the current test
// caused.
void TestShell::init() {
    app_ = std::make_unique<TempAppData>();
    boxes_ = std::make_unique<DialogRecorder>();
    opened_.clear();
    screens_.clear();
    // The hook reports success, so the guide counts as opened. launcherGuideAndUnknownCodes swaps
    // in a hook that fails.
    SetShellOpenHook([this](const ShellRequest& r) {
        opened_ << r.target;
        return true;
    });
    // Each of the eleven function windows is replaced by a recorder of its caption. The launcher
    // tests can then check which screen would have opened without building it.
    for (FunctionWindow w :
         {FunctionWindow::Profit, FunctionWindow::Overheads, FunctionWindow::Contributions,
          FunctionWindow::ProductiveTime, FunctionWindow::Coefficients, FunctionWindow::HourlyRates,
          FunctionWindow::Quote, FunctionWindow::Supplies, FunctionWindow::Synthesis,
          FunctionWindow::Margin, FunctionWindow::Invoices})
        SetFunctionOpener(w, [this](QWidget*, const QString& caption) { screens_ << caption; });
    // No splash or presentation in the window tests.
    WriteSettingText(QStringLiteral("Splash"), QStringLiteral("Auto"), QStringLiteral("O"));
    WriteSettingText(QStringLiteral("Presentation"), QStringLiteral("Affichage"),
                     QStringLiteral("O"));
}

// Every hook and global installed by init or by a test is undone here. The colour chooser from
// preferencesStoreColoursAndDetails captures a local list by reference and must not outlive that
// test.
void TestShell::cleanup() {
    SetShellOpenHook({});
    Dialogs::SetColourChooser({});
    boxes_.reset();
    app_.reset();
    // Colours and look are process-wide, and the next test's window reads them at creation, so
    // they go back to the defaults and the calm look.
    SetCurrentColours(DefaultColours());
    SetCurrentLook(Look::Calm);
}

// A project folder made from the skeleton, current in the settings only.
QString TestShell::makeProject(const QString& name) {
    const QString folder = CreateProject(name);
    // Each call makes the new project the current one, so when a test calls this several times,
    // the last call decides which project opens. Closing the connection lets mainWindow or
    // LoadCurrentProject open it afresh.
    ProjectDatabase().disconnect();
    return folder;
}

std::unique_ptr<Tfrm_Principal> TestShell::mainWindow() {
    // FormCreate is where the window opens the project named in the settings and fills its panel.
    // A window built without it, as in launcherWithoutProject, has no project loaded.
    auto w = std::make_unique<Tfrm_Principal>();
    w->FormCreate();
    return w;
}

// ---------------------------------------------------------------------------------------------
// Projects

void TestShell::contactDetailsLines_data() {
    QTest::addColumn<QStringList>("fields");  // nom, prénom, adresse, code postal, ville, divers x3
    QTest::addColumn<QStringList>("lines");
    // The rows expect name and first name joined by one space and postcode and town joined by one
    // space. The space stays even when the second part is empty ("DUPONT ", "81000 "), but there
    // is no leading space when the first part is empty ("Jean", "ALBI"). Empty lines, including
    // empty divers lines, are dropped.
    QTest::newRow("name and town")
        << QStringList{"DUPONT", "Jean", "", "31000", "TOULOUSE", "", "", ""}
        << QStringList{"DUPONT Jean", "31000 TOULOUSE"};
    QTest::newRow("first name alone")
        << QStringList{"", "Jean", "", "", "", "", "", ""} << QStringList{"Jean"};
    QTest::newRow("name without first name")
        << QStringList{"DUPONT", "", "", "", "", "", "", ""} << QStringList{"DUPONT "};
    QTest::newRow("town without postcode")
        << QStringList{"", "", "3 rue Haute", "", "ALBI", "", "", ""}
        << QStringList{"3 rue Haute", "ALBI"};
    QTest::newRow("postcode without town")
        << QStringList{"", "", "", "81000", "", "", "", ""} << QStringList{"81000 "};
    QTest::newRow("divers lines, gaps skipped")
        << QStringList{"", "", "", "", "", "Tél. 05 61 00 00 00", "", "SIRET 123"}
        << QStringList{"Tél. 05 61 00 00 00", "SIRET 123"};
    // Eight empty fields give no line at all rather than a list of blank lines.
    QTest::newRow("nothing") << QStringList(8, QString()) << QStringList();
}

void TestShell::contactDetailsLines() {
    QFETCH(QStringList, fields);
    QFETCH(QStringList, lines);
    // Field order is name, first name, address, postcode, town, then the three divers lines, as in
    // the data rows.
    const ContactDetails d{fields[0], fields[1], fields[2], fields[3],
                           fields[4], fields[5], fields[6], fields[7]};
    QCOMPARE(ContactDetailsLines(d), lines);
}

void TestShell::createProjectMakesItCurrentInSettings() {
    // The result is ProjectsFolder() plus "/ABC", with no trailing slash, and the same path is
    // written to the ProjetEnCours setting.
    const QString folder = CreateProject(QStringLiteral("ABC"));
    QCOMPARE(folder, ProjectsFolder() + QStringLiteral("/ABC"));
    QCOMPARE(ReadSettingText(QStringLiteral("Projet"), QStringLiteral("ProjetEnCours")), folder);
    const QString file = folder + QStringLiteral("/Velmo.abs");
    QVERIFY(QFileInfo(file).isFile());
    QVERIFY(QFileInfo(file).isWritable());
    QVERIFY(LoadCurrentProject());
    QCOMPARE(ProjectName(), QStringLiteral("ABC"));
    // ProjectFolder(), unlike the path returned by CreateProject, ends with a slash.
    QCOMPARE(ProjectFolder(), folder + QLatin1Char('/'));
    QCOMPARE(ProjectDatabase().fileName(), file);
    // The copy is a working project database.
    SaveContactMemo(QStringLiteral("x"));
    QCOMPARE(LoadContactMemo(), QStringLiteral("x"));
}

void TestShell::createProjectRefusesNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Empty and all-blank names get the same message, so blanks count as no name.
    QTest::newRow("empty") << QString() << EmptyNameMessage;
    QTest::newRow("blanks") << QStringLiteral("   ") << EmptyNameMessage;
    QTest::newRow("existing") << QStringLiteral("DUPONT") << NameInUseMessage;
    // "Dupont" collides with the existing "DUPONT": names are compared without regard to case.
    QTest::newRow("existing, other case") << QStringLiteral("Dupont") << NameInUseMessage;
    QTest::newRow("sub-folder") << QStringLiteral("A/B") << ForbiddenNameMessage;
    QTest::newRow("parent") << QStringLiteral("..") << ForbiddenNameMessage;
    QTest::newRow("reserved character") << QStringLiteral("A:B") << ForbiddenNameMessage;
    // 128 copies of É take 256 bytes in UTF-8, one more than the usual 255-byte limit on a file
    // name.
    QTest::newRow("too long for the file system") << QString(128, QChar(0xC9)) << LongNameMessage;
}

void TestShell::createProjectRefusesNames() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    // An existing project is made first so the test can check that a refused name disturbs neither
    // its file nor the current-project setting.
    const QString existing = CreateProject(QStringLiteral("DUPONT"));
    // The lambda reads the database bytes once, before the refused attempt, for the byte-for-byte
    // comparison at the end.
    const QByteArray before = [&] {
        QFile f(existing + QStringLiteral("/Velmo.abs"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    try {
        CreateProject(name);
        QFAIL("the name must be refused");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), message);
    }
    // Nothing is left behind by a refusal: the projects folder still holds only DUPONT.
    QCOMPARE(FolderEntries(ProjectsFolder()), QStringList{QStringLiteral("DUPONT")});
    // The folder above the projects folder must also stay exactly as it was, with the projects
    // folder, the skeleton folder and the settings file and no half-made entry. A ".." name must
    // not have written there.
    QCOMPARE(FolderEntries(QDir(ProjectsFolder()).filePath(QStringLiteral(".."))),
             (QStringList{QStringLiteral("dossiers"), QStringLiteral("Squelette"),
                          QStringLiteral("velmo.ini")}));
    QFile f(existing + QStringLiteral("/Velmo.abs"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(CurrentProjectSetting(), existing);
}

// Only the case where a folder stands at the skeleton's file path is listed.
void TestShell::failedSkeletonCopyLeavesNothing_data() {
    QTest::addColumn<QString>("skeleton");  // what stands at the skeleton's path
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestShell::failedSkeletonCopyLeavesNothing() {
    QFETCH(QString, skeleton);
    QDir().mkpath(QFileInfo(SkeletonFile()).absolutePath());
    // A directory created at the skeleton's file path makes the copy fail with an "Impossible
    // d'écrire le fichier" error.
    QVERIFY(QDir().mkpath(SkeletonFile()));
    try {
        CreateProject(QStringLiteral("ABC"));
        QFAIL("the creation must fail");
    } catch (const VelmoError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Impossible d'écrire le fichier")),
                 qPrintable(e.message()));
    }
    // The failed copy leaves neither a project folder nor a current-project setting.
    QVERIFY(!QFileInfo::exists(ProjectsFolder() + QStringLiteral("/ABC")));
    QCOMPARE(CurrentProjectSetting(), QString());
}

// Each row spoils the skeleton in a different way, and every one must still give a working new
// project.
void TestShell::damagedSkeletonIsWrittenAnew_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("details declared MEMO") << "memo";
    QTest::newRow("older data version") << "version";
    QTest::newRow("a table missing") << "table";
}

void TestShell::damagedSkeletonIsWrittenAnew() {
    QFETCH(QString, damage);
    EnsureSkeleton();
    const QString skeleton = SkeletonFile();
    // Garbage and empty files are written as raw bytes. The other kinds open the skeleton as a
    // database and change its schema or data.
    if (damage == QLatin1String("garbage") || damage == QLatin1String("empty")) {
        QFile f(skeleton);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 8192 bytes of one letter stand in the file, so it cannot be read as a database.
        if (damage == QLatin1String("garbage")) f.write(QByteArray(8192, 'z'));
    } else {
        Database db(QStringLiteral("squelette"));
        db.setFileName(skeleton);
        db.connect();
        if (damage == QLatin1String("memo")) {
            db.execute(QStringLiteral("DROP TABLE parametre"));
            db.execute(QStringLiteral(
                "CREATE TABLE parametre (Param_Cle SHORTINT NOT NULL, Param_Memo MEMO)"));
        } else if (damage == QLatin1String("version")) {
            // This rewrites the stored data version, which the data row calls older, while the
            // schema stays as it is.
            db.execute(QStringLiteral("Update version set Version = 14"));
        } else {
            db.execute(QStringLiteral("DROP TABLE Devis"));
        }
    }
    // Every new project would be born broken: the skeleton is written anew first.
    CreateProject(QStringLiteral("NEUF"));
    QVERIFY(LoadCurrentProject());
    SaveContactMemo(QStringLiteral("0612345678"));
    QCOMPARE(LoadContactMemo(), QStringLiteral("0612345678"));
    // The fresh project must carry the current data version and a Devis table that exists and is
    // empty, proving the skeleton was rebuilt rather than copied as it stood.
    Query version(QStringLiteral("Select max(Version) from version"));
    version.open();
    QCOMPARE(version.integer(0), CurrentDataVersion);
    Query quotes(QStringLiteral("Select count(*) from Devis"));
    quotes.open();
    QCOMPARE(quotes.integer(0), 0);
}

void TestShell::unwritableSettingsLeaveNoProject() {
    QFile::remove(SettingsFilePath());
    // Removing the settings file and creating a directory in its place makes every later settings
    // write fail.
    QVERIFY(QDir().mkpath(SettingsFilePath()));  // the settings file cannot be written
    try {
        CreateProject(QStringLiteral("ABC"));
        QFAIL("the creation must fail");
    } catch (const VelmoError& e) {
        QVERIFY(e.message().startsWith(QStringLiteral("Impossible d'enregistrer les préférences")));
    }
    // The project folder made before the settings write is removed again when that write fails.
    QVERIFY(!QFileInfo::exists(ProjectsFolder() + QStringLiteral("/ABC")));
}

void TestShell::deleteProjectFolder() {
    // COURANT is made last, so it is the one current in the settings and loaded just below.
    const QString gone = makeProject(QStringLiteral("ANCIEN"));
    const QString kept = makeProject(QStringLiteral("GARDE"));
    const QString current = makeProject(QStringLiteral("COURANT"));
    QVERIFY(LoadCurrentProject());
    // An extra file in GARDE makes it more than a bare project folder.
    QFile other(kept + QStringLiteral("/devis.docx"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    // A folder holding only its project database is removed entirely.
    DeleteProjectFolder(gone);
    QVERIFY(!QFileInfo::exists(gone));

    // A folder holding other files keeps everything.
    QVERIFY_THROWS_EXCEPTION(VelmoError, DeleteProjectFolder(kept));
    QVERIFY(QFileInfo::exists(kept + QStringLiteral("/Velmo.abs")));

    // The open project is never deleted.
    try {
        DeleteProjectFolder(current);
        QFAIL("the current project must be refused");
    } catch (const VelmoError& e) {
        QVERIFY(e.message().contains(QStringLiteral("COURANT")));
        QVERIFY(e.message().contains(QStringLiteral("dossier ouvert")));
    }
    QVERIFY(QFileInfo::exists(current + QStringLiteral("/Velmo.abs")));
    // The open project's connection still works after the refused delete.
    SaveContactMemo(QStringLiteral("toujours là"));
}

void TestShell::storedProjectThatCannotOpen() {
    const QString folder = makeProject(QStringLiteral("ABC"));
    // With the database file gone, loading must throw a DatabaseError.
    QVERIFY(QFile::remove(folder + QStringLiteral("/Velmo.abs")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, LoadCurrentProject());
    // A failed load clears the project name and folder and leaves no connection open, rather than
    // half-setting them.
    QCOMPARE(ProjectName(), QString());
    QCOMPARE(ProjectFolder(), QString());
    QVERIFY(!ProjectDatabase().connected());
}

// ---------------------------------------------------------------------------------------------
// Main window

void TestShell::captionMenuAndGuideFollowTheProject() {
    makeProject(QStringLiteral("ABC"));
    auto w = mainWindow();
    // The caption puts the project name in square brackets after the program name.
    QCOMPARE(w->windowTitle(), QStringLiteral("Velmo [ABC]"));
    QVERIFY(Child<QMenu>(w.get(), QStringLiteral("Fonctions1"))->isEnabled());
    QVERIFY(Child<QToolButton>(w.get(), QStringLiteral("BBTN_Guide"))->isEnabled());
    QCOMPARE(Child<QPushButton>(w.get(), QStringLiteral("BBTN_Cotisations"))->text(),
             QStringLiteral("Cotisations sociales du chef d'entreprise et du conjoint"));
    QCOMPARE(Child<QAction>(w.get(), QStringLiteral("Marge1"))->text(),
             QStringLiteral("Pourcentage de marge bénéficiaire du chiffre d'affaires"));
    // isVisibleTo is used because the window is never shown; plain isVisible would be false for
    // every widget here.
    QVERIFY(
        !Child<QPushButton>(w.get(), QStringLiteral("BBTN_DevisFacture"))->isVisibleTo(w.get()));
    // The invoices have no button: the menu reaches them.
    QVERIFY(Child<QAction>(w.get(), QStringLiteral("DevisFacture1"))->isVisible());
    QCOMPARE(Child<QAction>(w.get(), QStringLiteral("DevisFacture1"))->text(),
             QStringLiteral("Devis et factures client"));

    // The setting is cleared first because VideVariables resets the window's project state. The
    // caption shows empty brackets afterwards.
    WriteSettingText(QStringLiteral("Projet"), QStringLiteral("ProjetEnCours"), QString());
    w->VideVariables();
    QCOMPARE(w->windowTitle(), QStringLiteral("Velmo []"));
    QVERIFY(!Child<QMenu>(w.get(), QStringLiteral("Fonctions1"))->isEnabled());
    QVERIFY(!Child<QToolButton>(w.get(), QStringLiteral("BBTN_Guide"))->isEnabled());
    // The productive-time button stays enabled without a project, while the functions menu and the
    // guide are disabled. A click without a project then gives the no-project message, as
    // launcherWithoutProject checks.
    QVERIFY(Child<QPushButton>(w.get(), QStringLiteral("BBTN_Temps"))->isEnabled());
    QVERIFY(!ProjectDatabase().connected());
}

void TestShell::launcherPrerequisites_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("profit");
    // The two pay columns are the Valeur of Total_Temps rows 3 and 4.
    QTest::addColumn<int>("productivePay");  // Total_Temps 3
    QTest::addColumn<int>("managementPay");  // Total_Temps 4
    QTest::addColumn<int>("billingCase");
    // An empty message means the screen opens. Otherwise it names the only error box expected.
    QTest::addColumn<QString>("message");  // empty: the screen opens
    QTest::addColumn<QString>("caption");

    const QString profit = NeedProfitMessage, time = NeedTimeGridMessage,
                  coeffs = NeedCoefficientsMessage;
    // Screens 1, 2, 9, 11 and 12 need nothing stored, so every row for them opens the screen.
    QTest::newRow("1 without profit") << "BBTN_Benefices" << 0 << 0 << 0 << 0 << ""
                                      << "Combien je veux gagner\u202f? [P]";
    QTest::newRow("2 without profit") << "BBTN_Structures" << 0 << 0 << 0 << 0 << ""
                                      << "Frais généraux de l'entreprise [P]";
    QTest::newRow("3 without profit") << "BBTN_Cotisations" << 0 << 0 << 0 << 0 << profit << "";
    QTest::newRow("3 with profit")
        << "BBTN_Cotisations" << 45000 << 0 << 0 << 0 << ""
        << "Cotisations sociales du chef d'entreprise et du conjoint [P]";
    // A negative profit counts as entered: only zero refuses screens 3, 4, 5, 6 and 10.
    QTest::newRow("3 negative profit")
        << "BBTN_Cotisations" << -500 << 0 << 0 << 0 << ""
        << "Cotisations sociales du chef d'entreprise et du conjoint [P]";
    QTest::newRow("4 without profit") << "BBTN_Temps" << 0 << 0 << 0 << 0 << profit << "";
    QTest::newRow("4 with profit") << "BBTN_Temps" << 1 << 0 << 0 << 0 << ""
                                   << "Temps productif annuel du chef d'entreprise [P]";
    QTest::newRow("5 without profit")
        << "BBTN_Coefficients" << 0 << 30000 << 0 << 0 << profit << "";
    QTest::newRow("5 without time") << "BBTN_Coefficients" << 45000 << 0 << 0 << 0 << time << "";
    // The two pays are taken together, so 500 and −500 add up to 0 and screen 5 is refused as if
    // no time were stored. 0 and 8000 pass.
    QTest::newRow("5 time adding up to 0")
        << "BBTN_Coefficients" << 45000 << 500 << -500 << 0 << time << "";
    QTest::newRow("5 with time") << "BBTN_Coefficients" << 45000 << 0 << 8000 << 0 << ""
                                 << "Coefficients de frais généraux de facturation [P]";
    QTest::newRow("6 without profit") << "BBTN_TauxHoraire" << 0 << 0 << 0 << 3 << profit << "";
    QTest::newRow("6 without case") << "BBTN_TauxHoraire" << 45000 << 0 << 0 << 0 << coeffs << "";
    QTest::newRow("6 with case") << "BBTN_TauxHoraire" << 45000 << 0 << 0 << 3 << ""
                                 << "Taux horaires de facturation [P]";
    // Screens 6 and 7 need a non-zero billing case. Screen 7 does not need a profit, as the
    // following row shows with profit 0 and case 1.
    QTest::newRow("7 without case, with profit")
        << "BBTN_Devis" << 45000 << 0 << 0 << 0 << coeffs << "";
    QTest::newRow("7 with case, no profit") << "BBTN_Devis" << 0 << 0 << 0 << 1 << ""
                                            << "Établir un devis en prix de revient [P]";
    QTest::newRow("9 without profit") << "BBTN_AchatFourniture" << 0 << 0 << 0 << 0 << ""
                                      << "Achat de fournitures [P]";
    QTest::newRow("10 without profit") << "BBTN_Synthese" << 0 << 0 << 0 << 3 << profit << "";
    QTest::newRow("10 with profit") << "BBTN_Synthese" << 2 << 0 << 0 << 0 << ""
                                    << "Synthèse des paramètres de facturation [P]";
    QTest::newRow("12 without profit")
        << "BBTN_MargeBen" << 0 << 0 << 0 << 0 << ""
        << "Pourcentage de marge bénéficiaire du chiffre d'affaires [P]";
    // The menu reaches the same functions.
    QTest::newRow("menu 3 without profit") << "Cotisations1" << 0 << 0 << 0 << 0 << profit << "";
    QTest::newRow("menu 11 without profit") << "DevisFacture1" << 0 << 0 << 0 << 0 << ""
                                            << "Devis et factures client [P]";
    QTest::newRow("menu 7 with case") << "Devis1" << 0 << 0 << 0 << 3 << ""
                                      << "Établir un devis en prix de revient [P]";
}

void TestShell::launcherPrerequisites() {
    QFETCH(QString, button);
    QFETCH(int, profit);
    QFETCH(int, productivePay);
    QFETCH(int, managementPay);
    QFETCH(int, billingCase);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    makeProject(QStringLiteral("P"));
    auto w = mainWindow();
    // The stored inputs as the function screens would have left them.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 1")
             .arg(profit));
    Exec(QStringLiteral("Update Total_Temps set Valeur = %1 where cle_temps = 3")
             .arg(productivePay));
    Exec(QStringLiteral("Update Total_Temps set Valeur = %1 where cle_temps = 4")
             .arg(managementPay));
    Exec(QStringLiteral("Update Coefficient set Valeur = %1 where cas = 0").arg(billingCase));
    // Overheads set to 777 act as a marker: the panel shows "777 €" only if launching refreshed
    // it, and still "0 €" after a refusal.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 777 where cle_rubrique = 2"));
    // Boxes shown while the window opened the project are dropped so that only the launch's own
    // boxes are counted.
    boxes_->clear();

    // Names that match no push button are taken as menu actions, so the same rows test both
    // routes.
    if (auto* b = w->findChild<QPushButton*>(button))
        b->click();
    else
        Child<QAction>(w.get(), button)->trigger();

    if (message.isEmpty()) {
        // No refusal; a negative profit may leave the refresh a warning of its own.
        for (const auto& [kind, text] : boxes_->shown)
            QVERIFY2(kind == Dialogs::Kind::Warning && profit < 0, qPrintable(text));
        QCOMPARE(screens_, QStringList{caption});
        // The panel follows what the screen stored.
        QCOMPARE(LabelText(w.get(), "LBL_FraisGeneraux"), Euros("777"));
    } else {
        // A refusal is exactly one error box with the expected text, no screen and no refresh.
        QCOMPARE(boxes_->shown.size(), 1);
        QCOMPARE(boxes_->shown.first().first, Dialogs::Kind::Error);
        QCOMPARE(boxes_->last(), message);
        QVERIFY(screens_.isEmpty());
        QCOMPARE(LabelText(w.get(), "LBL_FraisGeneraux"), Euros("0"));
    }
}

void TestShell::launcherWithoutProject() {
    // Without FormCreate and after VideVariables, the window has no project at all.
    Tfrm_Principal w;
    w.VideVariables();
    Child<QPushButton>(&w, QStringLiteral("BBTN_AchatFourniture"))->click();
    QCOMPARE(boxes_->last(), NoProjectMessage);
    QVERIFY(screens_.isEmpty());
    // The preferences menu is refused the same way, and the recorder ends up with exactly the two
    // no-project boxes.
    Child<QAction>(&w, QStringLiteral("Prfrences1"))->trigger();
    QCOMPARE(boxes_->last(), NoProjectMessage);
    QCOMPARE(boxes_->shown.size(), 2);
}

void TestShell::launcherGuideAndUnknownCodes() {
    makeProject(QStringLiteral("P"));
    auto w = mainWindow();
    QTemporaryDir help;
    // The help folder is pointed at an empty temporary directory, so the guide is absent at first.
    HelpFolderOverride helpFolder(help.path());

    // A missing guide gives one box naming guide.pdf, and nothing is handed to the shell.
    Child<QToolButton>(w.get(), QStringLiteral("BBTN_Guide"))->click();
    QCOMPARE(boxes_->shown.size(), 1);
    QVERIFY(boxes_->last().contains(QStringLiteral("guide.pdf")));
    QVERIFY(opened_.isEmpty());

    QFile guide(help.filePath(QStringLiteral("guide.pdf")));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.close();
    // Once the file exists, the menu entry hands its path to the shell hook and no new box
    // appears.
    Child<QAction>(w.get(), QStringLiteral("Guide1"))->trigger();
    QCOMPARE(opened_, QStringList{guide.fileName()});
    QCOMPARE(boxes_->shown.size(), 1);

    // No program to show a PDF: the user is told, not left waiting.
    SetShellOpenHook([](const ShellRequest&) { return false; });
    Child<QToolButton>(w.get(), QStringLiteral("BBTN_Guide"))->click();
    QCOMPARE(boxes_->shown.size(), 2);
    QVERIFY2(boxes_->last().startsWith(QStringLiteral("Aucun programme n'a pu ouvrir le guide")),
             qPrintable(boxes_->last()));

    boxes_->clear();

    // Codes without a screen only refresh the panel.
    for (int code : {0, 13, -1}) {
        Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 1")
                 .arg(1000 + code));
        w->LanceFonction(code);
        QCOMPARE(LabelText(w.get(), "LBL_Benefice"),
                 FormatNumber(1000 + code) + QChar(0x00A0) + QStringLiteral("€"));
    }
    QVERIFY(screens_.isEmpty());
}

void TestShell::amountsPanelInFrench_data() {
    QTest::addColumn<int>("profit");
    QTest::addColumn<int>("overheads");
    QTest::addColumn<int>("hours");
    QTest::addColumn<double>("marginOnCost");
    QTest::addColumn<int>("supplies");
    QTest::addColumn<QStringList>("texts");  // benefice, frais généraux, temps, marge, fournitures
    // The expected margins fit the stored margin on cost expressed as a share of the price: 11.11
    // / 111.11 is 10 % and 25 / 125 is 20 %. The figure is written with a no-break space before
    // "%".
    QTest::newRow("grouped") << 45000 << 18250 << 1600 << 11.11 << 12500
                             << QStringList{Euros("45 000"), Euros("18 250"),
                                            NNBSP("1 600") + "\u00a0h", "10\u00a0%",
                                            Euros("12 500")};
    QTest::newRow("small") << 999 << 0 << 0 << 25.0 << 0
                           << QStringList{Euros("999"), Euros("0"), "0\u00a0h", "20\u00a0%",
                                          Euros("0")};
    QTest::newRow("millions") << 1234567 << 100000 << 35 << 0.0 << 1000
                              << QStringList{Euros("1 234 567"), Euros("100 000"), "35\u00a0h",
                                             "0\u00a0%", Euros("1 000")};
}

void TestShell::amountsPanelInFrench() {
    QFETCH(int, profit);
    QFETCH(int, overheads);
    QFETCH(int, hours);
    QFETCH(double, marginOnCost);
    QFETCH(int, supplies);
    QFETCH(QStringList, texts);
    makeProject(QStringLiteral("P"));
    auto w = mainWindow();
    // Keys used by the panel: Rubriques 1 is the profit and 2 the overheads, Temps 10 the
    // productive hours, Coefficient case 1 key 2 the margin on cost and case 3 key 1 the supplies.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 1")
             .arg(profit));
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 2")
             .arg(overheads));
    Exec(QStringLiteral("Update Temps set Nb_Temps = %1 where cle_temps = 10").arg(hours));
    // The row is deleted before it is inserted, so exactly one row holds the value whether or not
    // the skeleton had one.
    Exec(QStringLiteral("Delete from Coefficient where cas = 1 and cle_coeff = 2"));
    Exec(QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (1,2,%1)")
             .arg(marginOnCost));
    Exec(QStringLiteral("Delete from Coefficient where cas = 3 and cle_coeff = 1"));
    Exec(QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (3,1,%1)")
             .arg(supplies));
    // The panel shows the stored figures, as read before the refresh recomputes them.
    const ProjectFigures f = ReadProjectFigures();
    w->AfficheMontants();
    const QStringList shown{LabelText(w.get(), "LBL_Benefice"),
                            LabelText(w.get(), "LBL_FraisGeneraux"),
                            LabelText(w.get(), "LBL_Temps"), LabelText(w.get(), "LBL_MargeBen"),
                            LabelText(w.get(), "LBL_Fournitures")};
    QCOMPARE(shown, texts);
    QCOMPARE(f.ProfitTotal, profit);
    QCOMPARE(f.OverheadsTotal, overheads);
    QCOMPARE(f.ProductiveHours, hours);
    QCOMPARE(f.MarginOnCost, marginOnCost);
    QCOMPARE(f.SuppliesTotal, supplies);
    // The refresh must end any transaction it opened and leave no SQLite rollback journal beside
    // the database.
    QVERIFY(!ProjectDatabase().inTransaction());
    QVERIFY(!QFile::exists(ProjectFolder() + QStringLiteral("Velmo.abs-journal")));
}

void TestShell::negativeProfitCountsButSkipsContributions() {
    makeProject(QStringLiteral("P"));
    auto w = mainWindow();
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = -1500 where cle_rubrique = 1"));
    // All contribution rates above key 2 are zeroed, and key 6 then gets 2345, so any
    // recomputation would change what is stored.
    Exec(QStringLiteral("Update Taux set Montant_Taux = 0 where cle_taux > 2"));
    Exec(QStringLiteral("Update Taux set Montant_Taux = 2345 where cle_taux = 6"));
    w->AfficheMontants();
    // Said once, in French, with where to correct it.
    QCOMPARE(boxes_->messages(), QStringList{NegativeProfitMessage(-1500)});
    QVERIFY(boxes_->last().contains(QStringLiteral("Combien je veux gagner\u202f?")));
    boxes_->clear();
    QCOMPARE(LabelText(w.get(), "LBL_Benefice"), Euros("-1 500"));
    // The stored contributions are shown as they are, not recomputed from a negative profit.
    QCOMPARE(LabelText(w.get(), "LBL_Cotisations"), Euros("2 345"));
    Query q(QStringLiteral("Select Montant_Taux from Taux where cle_taux = 6"));
    q.open();
    QCOMPARE(q.integer(0), 2345);
    // It still counts as entered for the functions that need a profit.
    Child<QPushButton>(w.get(), QStringLiteral("BBTN_Synthese"))->click();
    QCOMPARE(boxes_->shown.size(), 0);
    QCOMPARE(screens_.size(), 1);
}

void TestShell::windowState_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("written");
    QTest::newRow("normal") << "1" << int(Qt::WindowNoState) << "1";
    QTest::newRow("maximised") << "2" << int(Qt::WindowMaximized) << "2";
    QTest::newRow("minimised") << "0" << int(Qt::WindowMinimized) << "0";
    // A state that is not a number, or no stored state, gives a normal window, and the close
    // writes it back as "1".
    QTest::newRow("not a state") << "abc" << int(Qt::WindowNoState) << "1";
    QTest::newRow("absent") << "" << int(Qt::WindowNoState) << "1";
}

void TestShell::windowState() {
    QFETCH(QString, stored);
    QFETCH(int, state);
    QFETCH(QString, written);
    makeProject(QStringLiteral("P"));
    WriteSettingText(QStringLiteral("frm_Principal"), QStringLiteral("Etat"), stored);
    auto w = mainWindow();
    QCOMPARE(int(w->windowState()), state);
    // "x" is written after the window was built, so the check below passes only if closing writes
    // the state afresh.
    WriteSettingText(QStringLiteral("frm_Principal"), QStringLiteral("Etat"), QStringLiteral("x"));
    w->close();
    QCOMPARE(ReadSettingText(QStringLiteral("frm_Principal"), QStringLiteral("Etat")), written);
}

void TestShell::colourSettings_data() {
    // Every key gets the same text in a row, or nothing at all when the text is empty.
    QTest::addColumn<QString>("stored");  // the same text for the three keys; empty: no key
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("active");
    QTest::newRow("no settings") << "" << 0xC08000 << 0x8000FF << 0x00FFFF;
    // Only a whole number is taken. Text and decimals fall back to the same defaults as an absent
    // key.
    QTest::newRow("stored") << "255" << 255 << 255 << 255;
    QTest::newRow("not a number") << "rouge" << 0xC08000 << 0x8000FF << 0x00FFFF;
    QTest::newRow("decimals") << "12.5" << 0xC08000 << 0x8000FF << 0x00FFFF;
}

void TestShell::colourSettings() {
    QFETCH(QString, stored);
    QFETCH(int, panel);
    QFETCH(int, label);
    QFETCH(int, active);
    makeProject(QStringLiteral("P"));
    if (!stored.isEmpty())
        for (const QString& key :
             {QStringLiteral("Panel"), QStringLiteral("Label"), QStringLiteral("LabelActif")})
            WriteSettingText(QStringLiteral("Couleurs"), key, stored);
    // Impossible colours are set before the window is built, so the values read back can only come
    // from the window reading the settings.
    SetCurrentColours({-1, -1, -1});
    auto w = mainWindow();
    QCOMPARE(CurrentColours().panel, panel);
    QCOMPARE(CurrentColours().label, label);
    QCOMPARE(CurrentColours().activeLabel, active);
}

namespace {
// Gives an empty array when the file cannot be opened, so callers that compare bytes should first
// check that the file had content.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of this process may not grow past `bytes` while the object lives, as on a full disk.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. SIGXFSZ is ignored so that a write past the limit fails with
    // an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Both the limit and the previous signal disposition are restored when the scope ends, so
    // later writes are not limited.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

private:
    // The limits in force before construction, restored by the destructor.
    rlimit saved_{};
    // The SIGXFSZ handler in place before construction.
    sighandler_t previous_;
};
}  // namespace

void TestShell::settingsWriteIsWholeOrNothing() {
    WriteSetting(Settings::CurrentProject, QStringLiteral("/dossiers/DUPONT"));
    WriteSetting(Settings::MainWindowState, QStringLiteral("2"));
    const QByteArray before = FileBytes(SettingsFilePath());
    QVERIFY(!before.isEmpty());
    {
        // A value that does not fit on the disk: refused, the file as it was.
        FileSizeLimit full(before.size() + 10);
        try {
            WriteSetting(Settings::LastQuote, QString(200, QLatin1Char('7')));
            QFAIL("the write must be refused");
        } catch (const VelmoError& e) {
            // The error must tell the user to check that the disk is not full.
            QVERIFY2(e.message().contains(QStringLiteral("disque n'est pas plein")),
                     qPrintable(e.message()));
        }
    }
    // The refused write left the settings file exactly as it was, byte for byte.
    QCOMPARE(FileBytes(SettingsFilePath()), before);
    // The refused value does not come back with the next write.
    WriteSetting(Settings::SplashAuto, QStringLiteral("O"));
    QCOMPARE(ReadSetting(Settings::LastQuote), QString());
    QCOMPARE(ReadSetting(Settings::CurrentProject), QStringLiteral("/dossiers/DUPONT"));
    QCOMPARE(ReadSetting(Settings::MainWindowState), QStringLiteral("2"));
    // Exactly one .ini file remains in the program folder, so the failed write left no temporary
    // copy.
    QVERIFY(QDir(VelmoFolder()).entryList({QStringLiteral("*.ini")}, QDir::Files).size() == 1);
}

void TestShell::failedCreationChangesNoSetting() {
    const QString kept = makeProject(QStringLiteral("ANCIEN"));
    const QByteArray before = FileBytes(SettingsFilePath());
    {
        // The settings cannot be written: the project folder goes, the settings stay.
        UnwritableFile locked(VelmoFolder());
        // Skips where the locked folder could still be written, since the test would prove nothing
        // there.
        if (!locked.made()) QSKIP("this system lets the test write any folder");
        QVERIFY_THROWS_EXCEPTION(VelmoError, CreateProject(QStringLiteral("NEUF")));
    }
    QVERIFY(!QFileInfo::exists(QDir(ProjectsFolder()).filePath(QStringLiteral("NEUF"))));
    // The settings file is unchanged and the new project folder is gone, so the failed creation
    // left no trace.
    QCOMPARE(FileBytes(SettingsFilePath()), before);
    // A write after the lock is lifted must still keep ANCIEN as current.
    WriteSetting(Settings::MainWindowState, QStringLiteral("2"));
    QCOMPARE(CurrentProjectSetting(), kept);
    LoadCurrentProject();
    QCOMPARE(ProjectName(), QStringLiteral("ANCIEN"));
}

void TestShell::unwritableSettingsFileOnClose() {
    makeProject(QStringLiteral("P"));
    auto w = mainWindow();
    // A directory replaces the settings file, so saving the window state on close cannot succeed.
    QFile::remove(SettingsFilePath());
    QVERIFY(QDir().mkpath(SettingsFilePath()));
    w->show();
    // Closing still succeeds and hides the window despite the failed save, with one box about the
    // preferences.
    QVERIFY(w->close());
    QVERIFY(!w->isVisible());
    QCOMPARE(boxes_->shown.size(), 1);
    QVERIFY(boxes_->last().startsWith(QStringLiteral("Impossible d'enregistrer les préférences")));
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void TestShell::newProjectFromMenu() {
    const QString first = makeProject(QStringLiteral("PREMIER"));
    auto w = mainWindow();
    ModalDriver script;
    // The step is queued before the menu action that opens the dialog. ModalDriver runs it once
    // the modal is up and records the dialog's class in seen.
    script.then([](QWidget* d) {
        auto* name = Child<QLineEdit>(d, QStringLiteral("edt_NomProjet"));
        QVERIFY(name->hasFocus());
        QTest::keyClicks(name, QStringLiteral("abc"));
        // Typed letters appear in capitals, so the project is named ABC.
        QCOMPARE(name->text(), QStringLiteral("ABC"));
        // The name is already typed, so an empty name is passed. Edit1 to Edit5 get name, first
        // name, address, postcode and town.
        CreateProjectStep(QString(), {"DUPONT", "Jean", "", "31000", "TOULOUSE"})(d);
    });
    Child<QAction>(w.get(), QStringLiteral("Nouveau1"))->trigger();
    QCOMPARE(script.seen, QStringList{"Tfrm_Nouveau"});
    QCOMPARE(boxes_->messages(), QStringList());
    QVERIFY(!w->quitRequested());
    QCOMPARE(w->windowTitle(), QStringLiteral("Velmo [ABC]"));
    QCOMPARE(CurrentProjectSetting(), ProjectsFolder() + QStringLiteral("/ABC"));
    QCOMPARE(ProjectDatabase().fileName(), ProjectsFolder() + QStringLiteral("/ABC/Velmo.abs"));
    // The contact memo holds the detail lines joined by a newline, in the form ContactDetailsLines
    // gives.
    QCOMPARE(LoadContactMemo(), QStringLiteral("DUPONT Jean\n31000 TOULOUSE"));
    // A fresh project's panel shows a margin of 10 %, read once the new project is open.
    QCOMPARE(LabelText(w.get(), "LBL_MargeBen"), QStringLiteral("10\u00a0%"));
    // Creating the second project leaves the first one's database in place.
    QVERIFY(QFileInfo::exists(first + QStringLiteral("/Velmo.abs")));
}

void TestShell::newProjectBadNamesKeepDialogOpen() {
    const QString existing = makeProject(QStringLiteral("ABC"));
    auto w = mainWindow();
    // A memo saved in ABC shows whether the refused attempts or the cancel touched the open
    // project.
    SaveContactMemo(QStringLiteral("ancien"));
    bool stillOpen = false;
    ModalDriver script;
    script.then([&](QWidget* d) {
        auto* ok = Child<QPushButton>(d, QStringLiteral("BitBtn1"));
        // Each refused click shows its own box and leaves the dialog open. The visibility check
        // afterwards proves it.
        ok->click();  // empty name
        QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("edt_NomProjet")),
                         QStringLiteral("abc"));
        // The detail is filled in but must never reach a project, since no creation succeeds.
        Child<QLineEdit>(d, QStringLiteral("Edit1"))->setText(QStringLiteral("NOUVEAU"));
        ok->click();  // existing name
        stillOpen = d->isVisible();
        Child<QPushButton>(d, QStringLiteral("BitBtn2"))->click();
    });
    Child<QAction>(w.get(), QStringLiteral("Nouveau1"))->trigger();
    QVERIFY(stillOpen);
    QCOMPARE(boxes_->messages(), (QStringList{EmptyNameMessage, NameInUseMessage}));
    // "Annuler" from the menu returns to the project that was open.
    QVERIFY(!w->quitRequested());
    QVERIFY(ProjectOpen());
    QCOMPARE(w->windowTitle(), QStringLiteral("Velmo [ABC]"));
    QCOMPARE(FolderEntries(ProjectsFolder()), QStringList{"ABC"});
    // After cancelling, ABC is still open with its memo unchanged, and no other folder exists.
    QCOMPARE(LoadContactMemo(), QStringLiteral("ancien"));
    QCOMPARE(CurrentProjectSetting(), existing);
}

void TestShell::newProjectEnterMovesFocus() {
    Tfrm_Nouveau d;
    d.show();
    d.activateWindow();
    // Waiting for activation matters: key clicks move focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* name = Child<QLineEdit>(&d, QStringLiteral("edt_NomProjet"));
    name->setFocus();
    // Return and Enter both move to the next field instead of accepting the dialog, so nothing is
    // created and no box appears.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Child<QLineEdit>(&d, QStringLiteral("Edit1")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), Child<QLineEdit>(&d, QStringLiteral("Edit2")));
    QVERIFY(d.isVisible());
    QCOMPARE(boxes_->shown.size(), 0);
    QVERIFY(!QFileInfo::exists(ProjectsFolder()));
}

void TestShell::chooserListsAndDeletes() {
    const QString current = makeProject(QStringLiteral("COURANT"));
    makeProject(QStringLiteral("ANCIEN"));
    makeProject(QStringLiteral("BETA"));
    QFile stray(ProjectsFolder() + QStringLiteral("/notes.txt"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    // BETA was made last and so became current. The setting is put back on COURANT before loading.
    WriteCurrentProjectSetting(current);
    QVERIFY(LoadCurrentProject());

    Tfrm_ChoixDossier d;
    // Given the open project's folder, the chooser lists the entries beside it in the projects
    // folder.
    d.SetChemin(ProjectFolder());
    d.RemplitListe();
    auto* list = Child<QListWidget>(&d, QStringLiteral("ListBox1"));
    auto names = [list] {
        QStringList n;
        for (int i = 0; i < list->count(); ++i) n << list->item(i)->text();
        return n;
    };
    // Entries appear sorted by name, not in creation order, and a stray file is listed with the
    // folders.
    QCOMPARE(names(), (QStringList{"ANCIEN", "BETA", "COURANT", "notes.txt"}));

    // Delete without a selection does nothing.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(boxes_->shown.size(), 0);

    // Row 0 is ANCIEN, and CheminListe gives the full path of the selected entry.
    list->setCurrentRow(0);
    QCOMPARE(d.CheminListe(), ProjectsFolder() + QStringLiteral("/ANCIEN"));
    // Answering No to the deletion question keeps both the entry and its files.
    boxes_->setNextAnswer(Dialogs::Answer::No);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(boxes_->last(), QStringLiteral("Voulez-vous supprimer le dossier ANCIEN"));
    QCOMPARE(boxes_->shown.last().first, Dialogs::Kind::Deletion);  // "Non" by default
    QCOMPARE(names().size(), 4);
    QVERIFY(QFileInfo::exists(ProjectsFolder() + QStringLiteral("/ANCIEN/Velmo.abs")));

    // With Yes, the folder is removed and the list drops it at once.
    boxes_->setNextAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(names(), (QStringList{"BETA", "COURANT", "notes.txt"}));
    QVERIFY(!QFileInfo::exists(ProjectsFolder() + QStringLiteral("/ANCIEN")));

    // The open project stays, and so does the list.
    boxes_->clear();
    // After ANCIEN has gone, row 1 is COURANT, the open project.
    list->setCurrentRow(1);
    boxes_->setNextAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(list, Qt::Key_Delete);
    // Deleting the open project is refused with a single error box, before any question is asked.
    QCOMPARE(boxes_->shown.size(), 1);  // refused before any question
    QCOMPARE(boxes_->shown.last().first, Dialogs::Kind::Error);
    QVERIFY(boxes_->last().contains(QStringLiteral("dossier ouvert")));
    QCOMPARE(names(), (QStringList{"BETA", "COURANT", "notes.txt"}));
    QVERIFY(ProjectDatabase().connected());
    SaveContactMemo(QStringLiteral("intact"));

    // Without a current project the chooser lists the projects folder.
    Tfrm_ChoixDossier empty;
    // With an empty path, the chooser falls back to the projects folder itself: BETA, COURANT and
    // notes.txt.
    empty.SetChemin(QString());
    empty.RemplitListe();
    QCOMPARE(Child<QListWidget>(&empty, QStringLiteral("ListBox1"))->count(), 3);
}

void TestShell::ouvrir_data() {
    QTest::addColumn<QString>("choice");  // entry to select; empty: none
    QTest::addColumn<bool>("ok");         // OK, else cancel
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("project");  // current afterwards
    // An empty message means that no box is expected. The last column names the project open
    // afterwards.
    QTest::newRow("other project") << "AUTRE" << true << ""
                                   << "AUTRE";
    QTest::newRow("cancel") << "AUTRE" << false << ""
                            << "COURANT";
    QTest::newRow("OK without selection") << "" << true << ""
                                          << "COURANT";
    // A stray file and a folder without a database both count as not a project.
    QTest::newRow("stray file") << "notes.txt" << true << NotAProjectMessage << "COURANT";
    QTest::newRow("folder without database") << "VIDE" << true << NotAProjectMessage << "COURANT";
    QTest::newRow("damaged database")
        << "ABIME" << true << "Le fichier de données du dossier «\u00a0ABIME\u00a0» est endommagé"
        << "COURANT";
    QTest::newRow("empty file")
        << "VIDEABS" << true
        << "Le dossier «\u00a0VIDEABS\u00a0» ne peut pas être ouvert\u00a0: son fichier "
           "de données n'est pas celui "
           "d'un dossier Velmo"
        << "COURANT";
    QTest::newRow("foreign database") << "ETRANGER" << true
                                      << "Le dossier «\u00a0ETRANGER\u00a0» ne peut pas être "
                                         "ouvert\u00a0: son fichier de données n'est "
                                         "pas celui d'un dossier Velmo"
                                      << "COURANT";
    QTest::newRow("damaged inside") << "CASSE" << true
                                    << "Le dossier «\u00a0CASSE\u00a0» ne peut pas être "
                                       "ouvert\u00a0: son fichier de données est endommagé"
                                    << "COURANT";
    QTest::newRow("current project again") << "COURANT" << true << ""
                                           << "COURANT";
}

void TestShell::ouvrir() {
    QFETCH(QString, choice);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QString, project);
    // Fixtures: AUTRE is a sound project, VIDE a folder with no database, ABIME a database of 4096
    // junk bytes, VIDEABS an empty database file, ETRANGER an SQLite file from another program,
    // and CASSE a project damaged inside.
    const QString other = makeProject(QStringLiteral("AUTRE"));
    QDir(ProjectsFolder()).mkdir(QStringLiteral("VIDE"));
    QDir(ProjectsFolder()).mkdir(QStringLiteral("ABIME"));
    QFile damaged(ProjectsFolder() + QStringLiteral("/ABIME/Velmo.abs"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    QFile stray(ProjectsFolder() + QStringLiteral("/notes.txt"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    QDir(ProjectsFolder()).mkdir(QStringLiteral("VIDEABS"));
    QFile emptyFile(ProjectsFolder() + QStringLiteral("/VIDEABS/Velmo.abs"));
    QVERIFY(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    {
        QDir(ProjectsFolder()).mkdir(QStringLiteral("ETRANGER"));
        Database foreign(QStringLiteral("etranger"));
        SqliteHandle h =
            Database::openFile(ProjectsFolder() + QStringLiteral("/ETRANGER/Velmo.abs"), true);
        Q_UNUSED(h);
        foreign.setFileName(ProjectsFolder() + QStringLiteral("/ETRANGER/Velmo.abs"));
        foreign.connect();
        // The file is a working SQLite database whose only table is clients, so it opens but is
        // not a Velmo project.
        foreign.execute(QStringLiteral("CREATE TABLE clients (nom TEXT)"));
    }
    {
        // Damage in the middle of a real project file: its first page still reads.
        const QString broken = makeProject(QStringLiteral("CASSE")) + QStringLiteral("/Velmo.abs");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The file must exceed 16384 bytes, so overwriting bytes 8192 to 16383 spoils pages inside
        // it and leaves the first page intact.
        QVERIFY(f.size() > 4 * 4096);
        f.seek(2 * 4096);
        f.write(QByteArray(2 * 4096, 'x'));
    }
    // COURANT is made last, so it is current when the window opens.
    const QString current = makeProject(QStringLiteral("COURANT"));
    auto w = mainWindow();
    // Stored behind the panel's back: the refresh after opening must show it.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 4200 where cle_rubrique = 1"));
    {
        // AUTRE's profit is set to 3100 through a connection of its own, so it differs from
        // COURANT's 4200.
        Database db(QStringLiteral("autre"));
        db.setFileName(other + QStringLiteral("/Velmo.abs"));
        db.connect();
        Query(QStringLiteral("Update Rubriques set Total_Rubrique = 3100 where cle_rubrique = 1"),
              db)
            .exec();
    }

    ModalDriver script;
    script.then([&](QWidget* d) {
        auto* list = Child<QListWidget>(d, QStringLiteral("ListBox1"));
        // An empty choice leaves the list without a current item, so OK is pressed with nothing
        // selected.
        if (!choice.isEmpty())
            list->setCurrentItem(list->findItems(choice, Qt::MatchExactly).value(0));
        Child<QPushButton>(d, ok ? QStringLiteral("BBTN_OK") : QStringLiteral("BitBtn2"))->click();
    });
    Child<QAction>(w.get(), QStringLiteral("Ouvrir1"))->trigger();
    QCOMPARE(script.seen, QStringList{"Tfrm_ChoixDossier"});

    if (message.isEmpty()) {
        QCOMPARE(boxes_->shown.size(), 0);
    } else {
        QCOMPARE(boxes_->shown.size(), 1);
        QVERIFY2(boxes_->last().startsWith(message), qPrintable(boxes_->last()));
    }
    QCOMPARE(ProjectName(), project);
    QCOMPARE(w->windowTitle(), QStringLiteral("Velmo [%1]").arg(project));
    // The setting must always name the project that is open at the end, whether the opening
    // succeeded, failed or was cancelled.
    QCOMPARE(CurrentProjectSetting(), ProjectsFolder() + QLatin1Char('/') + project);
    QVERIFY(ProjectDatabase().connected());
    // Only an accepted choice of a working project refreshes the panel. Opening AUTRE shows 3100,
    // and reopening COURANT shows 4200. Cancel, OK without a selection and every refused entry
    // leave "0 €" from the window's creation.
    const bool reopened =
        ok && (choice == QLatin1String("AUTRE") || choice == QLatin1String("COURANT"));
    const QString expected = project == QLatin1String("AUTRE")
                                 ? Euros("3 100")
                                 : (reopened ? Euros("4 200") : Euros("0"));
    QCOMPARE(LabelText(w.get(), "LBL_Benefice"), expected);
    Q_UNUSED(current);
}

void TestShell::preferencesStoreColoursAndDetails_data() {
    QTest::addColumn<QString>("closing");
    QTest::newRow("Fermer") << "Fermer";
    QTest::newRow("close button") << "close";
    QTest::newRow("Escape") << "Escape";
}

void TestShell::preferencesStoreColoursAndDetails() {
    QFETCH(QString, closing);
    makeProject(QStringLiteral("P"));
    auto w = mainWindow();
    SaveContactMemo(QStringLiteral("DUPONT Jean"));
    // Button2, Button3 and Button4 take these answers in turn. The invalid colour makes the
    // chooser report a cancel, so the active-label colour is left as it was.
    QList<QColor> answers{QColor(255, 0, 0), QColor(), QColor(0, 0, 128)};
    Dialogs::SetColourChooser([&answers](QColor& chosen, QWidget*) {
        chosen = answers.takeFirst();
        return chosen.isValid();  // the second choice is cancelled
    });
    ModalDriver script;
    script.then([&](QWidget* d) {
        QCOMPARE(Child<QPlainTextEdit>(d, QStringLiteral("Memo1"))->toPlainText(),
                 QStringLiteral("DUPONT Jean"));
        // The colours are the original look's: chosen once it is.
        QVERIFY(Child<QRadioButton>(d, QStringLiteral("RB_Sobre"))->isChecked());
        QVERIFY(!Child<QPushButton>(d, QStringLiteral("Button2"))->isEnabled());
        Child<QRadioButton>(d, QStringLiteral("RB_Origine"))->click();
        QVERIFY(Child<QPushButton>(d, QStringLiteral("Button2"))->isEnabled());
        Child<QPushButton>(d, QStringLiteral("Button2"))->click();
        Child<QPushButton>(d, QStringLiteral("Button3"))->click();
        Child<QPushButton>(d, QStringLiteral("Button4"))->click();
        Child<QPlainTextEdit>(d, QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("DUPONT Jean\nALBI"));
        // The three ways of closing must all store the colours, the look and the edited memo, with
        // no box shown.
        if (closing == QLatin1String("Fermer"))
            Child<QPushButton>(d, QStringLiteral("Button1"))->click();
        else if (closing == QLatin1String("close"))
            d->close();
        else
            QTest::keyClick(d, Qt::Key_Escape);
    });
    Child<QAction>(w.get(), QStringLiteral("Prfrences1"))->trigger();
    QCOMPARE(script.seen, QStringList{"Tfrm_preferences"});
    QCOMPARE(boxes_->shown.size(), 0);
    QCOMPARE(CurrentColours().label, 0x0000FF);
    QCOMPARE(CurrentColours().activeLabel, Settings::ActiveLabelColour.absentNumber);
    QCOMPARE(CurrentColours().panel, 0x800000);
    // The stored number keeps red in the low byte and blue in the high one. QColor(255, 0, 0) is
    // written as 255, and QColor(0, 0, 128) as 8388608, that is 128 × 65536.
    QCOMPARE(ReadSettingText(QStringLiteral("Couleurs"), QStringLiteral("Label")),
             QStringLiteral("255"));
    QCOMPARE(ReadSettingText(QStringLiteral("Couleurs"), QStringLiteral("LabelActif")),
             QStringLiteral("65535"));
    QCOMPARE(ReadSettingText(QStringLiteral("Couleurs"), QStringLiteral("Panel")),
             QStringLiteral("8388608"));
    QCOMPARE(ReadSettingText(QStringLiteral("Couleurs"), QStringLiteral("Apparence")),
             QStringLiteral("origine"));
    QCOMPARE(CurrentLook(), Look::Original);
    // With the original look, the panel colour in use is the chosen colour itself.
    QCOMPARE(PanelColour(), QColor(0, 0, 128));
    QCOMPARE(LoadContactMemo(), QStringLiteral("DUPONT Jean\nALBI"));
}

// Back to the calm look: the own colours stay stored for the day the original comes back.
void TestShell::preferencesCalmLookKeepsOwnColours() {
    makeProject(QStringLiteral("P"));
    // 128 in the low byte is a red component of 128, so under the original look the panel reads
    // QColor(128, 0, 0).
    WriteSettingText(QStringLiteral("Couleurs"), QStringLiteral("Panel"), QStringLiteral("128"));
    auto w = mainWindow();
    // With only a stored panel colour written by this test, the window comes up in the original
    // look.
    QCOMPARE(CurrentLook(), Look::Original);
    QCOMPARE(PanelColour(), QColor(128, 0, 0));
    ModalDriver script;
    script.then([&](QWidget* d) {
        QVERIFY(Child<QRadioButton>(d, QStringLiteral("RB_Origine"))->isChecked());
        Child<QRadioButton>(d, QStringLiteral("RB_Sobre"))->click();
        QVERIFY(!Child<QPushButton>(d, QStringLiteral("Button4"))->isEnabled());
        // Under the calm look the colour buttons are disabled and the colours label stays visible.
        QVERIFY(Child<QLabel>(d, QStringLiteral("Lbl_Couleurs"))->isVisibleTo(d));
        d->close();
    });
    Child<QAction>(w.get(), QStringLiteral("Prfrences1"))->trigger();
    QCOMPARE(CurrentLook(), Look::Calm);
    QCOMPARE(ReadSettingText(QStringLiteral("Couleurs"), QStringLiteral("Apparence")),
             QStringLiteral("sobre"));
    // The stored colour and the setting are kept as they were. Only the colour used comes from the
    // calm palette.
    QCOMPARE(CurrentColours().panel, 128);
    QCOMPARE(ReadSettingText(QStringLiteral("Couleurs"), QStringLiteral("Panel")),
             QStringLiteral("128"));
    QCOMPARE(PanelColour(), PaletteFor(Look::Calm, CurrentColours()).panel);
}

void TestShell::windowWithoutProjectAfterAFailedOpening() {
    const QString folder = makeProject(QStringLiteral("ABIME"));
    {
        QFile f(folder + QStringLiteral("/Velmo.abs"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncating and writing 4096 junk bytes turns the project's database into something that
        // cannot be opened.
        f.write(QByteArray(4096, 'x'));
    }
    // The driver holds no steps, so any modal opened while the window is built would show up in
    // seen. Building the window must open none.
    ModalDriver script;  // no new-project dialog is forced
    auto w = mainWindow();
    QCOMPARE(script.seen, QStringList());
    // The failed opening gives one box naming the project, and the window stays up with no project
    // and an empty caption.
    QCOMPARE(boxes_->shown.size(), 1);
    QVERIFY2(boxes_->last().contains(QStringLiteral("«\u00a0ABIME\u00a0»")),
             qPrintable(boxes_->last()));
    QVERIFY(!ProjectOpen());
    QVERIFY(!w->quitRequested());
    QCOMPARE(w->windowTitle(), QStringLiteral("Velmo []"));
    QCOMPARE(LabelText(w.get(), "LBL_Benefice"), Euros("0"));

    // "Annuler" from the menu keeps the window, still without a project.
    script.then(Reject);
    Child<QAction>(w.get(), QStringLiteral("Nouveau1"))->trigger();
    QVERIFY(!w->quitRequested());
    QVERIFY(!ProjectOpen());

    // "Nouveau" works from there.
    script.then(CreateProjectStep(QStringLiteral("neuf")));
    Child<QAction>(w.get(), QStringLiteral("Nouveau1"))->trigger();
    // Both attempts went through the same dialog, and the second created and opened NEUF.
    QCOMPARE(script.seen, (QStringList{"Tfrm_Nouveau", "Tfrm_Nouveau"}));
    QVERIFY(ProjectOpen());
    QCOMPARE(w->windowTitle(), QStringLiteral("Velmo [NEUF]"));
}

void TestShell::readOnlyProjectIsSaidOnceAtOpening() {
    const QString folder = makeProject(QStringLiteral("ARCHIVE"));
    {
        // 4200 is stored while the file can still be written. The connection is closed again
        // before the lock.
        LoadCurrentProject();
        Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 4200 where cle_rubrique = 1"));
        ProjectDatabase().disconnect();
    }
    UnwritableFile locked(folder + QStringLiteral("/Velmo.abs"));
    // Skips where the locked file could still be written, since it would then not be read-only.
    if (!locked.made()) QSKIP("this system lets the test write any file");
    auto w = mainWindow();
    QVERIFY(ProjectOpen());
    QCOMPARE(boxes_->shown.size(), 1);
    // A read-only project still opens, and it is reported once, with a warning rather than an
    // error.
    QCOMPARE(boxes_->shown.first().first, Dialogs::Kind::Warning);
    QVERIFY2(boxes_->last().startsWith(
                 QStringLiteral("Le dossier «\u00a0ARCHIVE\u00a0» est en lecture seule")),
             qPrintable(boxes_->last()));
    // The figures show as stored, and refreshing them says nothing more.
    QCOMPARE(LabelText(w.get(), "LBL_Benefice"), Euros("4 200"));
    // Refreshing the panel against the read-only file must not add a second box.
    w->LanceFonction(0);
    QCOMPARE(boxes_->shown.size(), 1);
    // The window and the connection are released while the file is still locked, before the lock's
    // destructor runs at the end of the scope.
    w.reset();
    ProjectDatabase().disconnect();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TestShell::startup_data() {
    QTest::addColumn<QString>("splash");        // "Splash"/"Auto"; "-": absent
    QTest::addColumn<QString>("presentation");  // "Presentation"/"Affichage"; "-": absent
    QTest::addColumn<QString>("project");  // stored project: "" none, "missing" a vanished folder
    QTest::addColumn<QString>("newProject");  // typed in the new-project dialog; "" cancels
    QTest::addColumn<QStringList>("modals");
    QTest::addColumn<bool>("timed");
    QTest::addColumn<QString>("caption");  // of the main window; "" when the program ends

    // With no settings, the splash and the presentation both wait to be closed. With no stored
    // project, the new-project dialog follows. Declining it ends the program before the event
    // loop.
    QTest::newRow("first start, declined")
        << "-"
        << "-"
        << ""
        << "" << QStringList{"Tfrm_SplashScreen", "Tfrm_InfosProgramme", "Tfrm_Nouveau"} << false
        << "";
    QTest::newRow("first start, project created")
        << "-"
        << "-"
        << ""
        << "abc" << QStringList{"Tfrm_SplashScreen", "Tfrm_InfosProgramme", "Tfrm_Nouveau"} << false
        << "Velmo [ABC]";
    // "O" for the splash gives one timed pause and no modal. "O" for the presentation skips it.
    QTest::newRow("timed splash, no presentation") << "O"
                                                   << "O"
                                                   << "P"
                                                   << "" << QStringList() << true << "Velmo [P]";
    QTest::newRow("waiting splash, presentation")
        << "N"
        << "N"
        << "P"
        << "" << QStringList{"Tfrm_SplashScreen", "Tfrm_InfosProgramme"} << false << "Velmo [P]";
    // Only a capital "O" means yes. "o" and "oui" behave like "N".
    QTest::newRow("only O counts")
        << "o"
        << "oui"
        << "P"
        << "" << QStringList{"Tfrm_SplashScreen", "Tfrm_InfosProgramme"} << false << "Velmo [P]";
    // A stored project whose folder has gone is reported once. The window then opens without a
    // project, and no new-project dialog is forced.
    QTest::newRow("stored project vanished") << "O"
                                             << "O"
                                             << "missing"
                                             << "" << QStringList() << true << "Velmo []";
}

void TestShell::startup() {
    QFETCH(QString, splash);
    QFETCH(QString, presentation);
    QFETCH(QString, project);
    QFETCH(QString, newProject);
    QFETCH(QStringList, modals);
    QFETCH(bool, timed);
    QFETCH(QString, caption);
    // Removing the settings file drops the "O" values written by init, so each row starts from
    // only what it writes.
    QFile::remove(SettingsFilePath());
    if (splash != QLatin1String("-"))
        WriteSettingText(QStringLiteral("Splash"), QStringLiteral("Auto"), splash);
    if (presentation != QLatin1String("-"))
        WriteSettingText(QStringLiteral("Presentation"), QStringLiteral("Affichage"), presentation);
    if (project == QLatin1String("missing")) {
        const QString folder = makeProject(QStringLiteral("PERDU"));
        // The folder is removed after it became current, leaving a setting that points to nothing.
        QVERIFY(QDir(folder).removeRecursively());
    } else if (!project.isEmpty()) {
        makeProject(project);
    }

    ModalDriver script;
    // One step per expected modal, in order: the new-project dialog gets the typed name when there
    // is one, and every other modal is rejected.
    for (const QString& m : modals) {
        if (m == QLatin1String("Tfrm_Nouveau") && !newProject.isEmpty())
            script.then(CreateProjectStep(newProject));
        else
            script.then(Reject);
    }
    QList<int> pauses;
    bool loopRan = false;
    bool splashHidden = false;
    QString shownCaption;
    bool mainVisible = false;
    bool splashVisibleInLoop = true;
    StartupHooks hooks;
    // Replaces the real pause. It records the duration and whether the splash was hidden at that
    // moment.
    hooks.pause = [&](int ms) {
        pauses << ms;
        splashHidden = !SplashScreen()->isVisible();
    };
    // Replaces the application's event loop. It takes a snapshot of the main window's caption and
    // visibility and the splash's visibility, then closes the window so that start-up can finish.
    hooks.eventLoop = [&] {
        loopRan = true;
        shownCaption = MainWindow()->windowTitle();
        mainVisible = MainWindow()->isVisible();
        splashVisibleInLoop = SplashScreen()->isVisible();
        MainWindow()->close();
        return 0;
    };
    QCOMPARE(RunStartup(hooks), 0);

    QCOMPARE(script.seen, modals);
    // A timed splash gives exactly one pause of 4000 ms. Every other row gives none.
    QCOMPARE(pauses, timed ? QList<int>{4000} : QList<int>());
    if (timed) QVERIFY(!splashHidden);  // shown during the pause
    // The event loop runs only when start-up reached a main window, that is when a caption is
    // expected.
    QCOMPARE(loopRan, !caption.isEmpty());
    QCOMPARE(shownCaption, caption);
    if (loopRan) {
        QVERIFY(mainVisible);
        // By the time the loop runs, the main window is visible and the splash has been hidden.
        QVERIFY(!splashVisibleInLoop);
    }
    // Start-up has released both the splash and the main window by the time it returns.
    QCOMPARE(SplashScreen(), nullptr);
    QCOMPARE(MainWindow(), nullptr);
    // The skeleton exists afterwards in every row, even when no project was ever created.
    QVERIFY(QFileInfo(SkeletonFile()).isFile());
    if (project == QLatin1String("missing")) {
        QCOMPARE(boxes_->shown.size(), 1);
        QVERIFY(boxes_->last().contains(QStringLiteral("PERDU")));
    } else {
        QCOMPARE(boxes_->messages(), QStringList());
    }
}

VELMO_TEST_MAIN(TestShell)
#include "test_shell.moc"
