/*
 * Puts each test program into a known state: the locale and memory settings once, then for each
 * test a throwaway data folder. That folder starts with no current project and the first-start
 * colours and look, which the destructor restores again. Around it, helpers lock files, redirect
 * the help folder, type into grids as a user does and answer message boxes from a queue.
 */
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "platform/Application.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "shell/Projects.h"

void InitTestEnvironment() {
    VelmoApplication::setupMemory();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SetProgramBaseName(QStringLiteral("velmo"));
}

TempAppData::TempAppData() {
    SetAppDataFolder(dir_.path());
    // Any connection and current project left by an earlier test are dropped after the folder
    // moves, so the test starts with none.
    ProjectDatabase().disconnect();
    ClearCurrentProject();
    SetCurrentColours(DefaultColours());
    SetCurrentLook(Look::Calm);
}

TempAppData::~TempAppData() {
    ProjectDatabase().disconnect();
    ProjectDatabase().setFileName(QString());
    ClearCurrentProject();
    SetCurrentColours(DefaultColours());
    SetCurrentLook(Look::Calm);
    SetAppDataFolder(QString());
}

QString TempAppData::openNewProject(const QString& name) {
    const QString folder = CreateProject(name);
    LoadCurrentProject();
    return folder;
}

ColourPreferences DefaultColours() {
    return {Settings::PanelColour.absentNumber, Settings::LabelColour.absentNumber,
            Settings::ActiveLabelColour.absentNumber};
}

bool MakeUnwritable(const QString& path) {
    // Read-only permissions are enough for an ordinary user. Root writes regardless, so for root
    // the immutable attribute is tried. Success is judged by whether the file still reads as
    // writable.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFileInfo(path).isWritable()) return true;
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    return !QFileInfo(path).isWritable();
}

void MakeWritable(const QString& path) {
    // The immutable attribute goes first, since the permissions of an immutable file cannot be
    // changed.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

HelpFolderOverride::HelpFolderOverride(const QString& folder) : saved_(qgetenv("VELMO_AIDE")) {
    qputenv("VELMO_AIDE", folder.toLocal8Bit());
}

HelpFolderOverride::~HelpFolderOverride() {
    qputenv("VELMO_AIDE", saved_);
}

void TypeInGrid(Grid* grid, int col, int row, const QString& text, Qt::Key end) {
    grid->setCurrentCell(row, col);
    // One key starts the editor as typing does. QVERIFY2 returns from this helper on failure, and
    // the test records the failure.
    QTest::keyClicks(grid, text.left(1));
    QVERIFY2(grid->currentEditor(), "the cell did not open an editor");
    if (text.size() > 1) QTest::keyClicks(grid->currentEditor(), text.mid(1));
    QTest::keyClick(grid->currentEditor(), end);
    QCoreApplication::processEvents();
}

void ReplaceInGrid(Grid* grid, int col, int row, const QString& text) {
    grid->setCurrentCell(row, col);
    grid->setFocus();
    QVERIFY(grid->editCell(col, row));
    grid->currentEditor()->selectAll();
    QTest::keyClick(grid->currentEditor(), Qt::Key_Backspace);
    QTest::keyClicks(grid->currentEditor(), text);
    grid->commitEdit();
}

DialogRecorder::DialogRecorder() {
    Dialogs::setHandler([this](Dialogs::Kind kind, const QString& message) {
        shown.append({kind, message});
        if (kind == Dialogs::Kind::Question || kind == Dialogs::Kind::WarningQuestion ||
            kind == Dialogs::Kind::Deletion) {
            // Questions with no queued answer get No; every other kind of box gets Ok.
            if (answers_.isEmpty()) return Dialogs::Answer::No;
            return answers_.takeFirst();
        }
        return Dialogs::Answer::Ok;
    });
}

DialogRecorder::~DialogRecorder() {
    Dialogs::setHandler({});
}

QStringList DialogRecorder::messages() const {
    QStringList out;
    for (const auto& s : shown) out << s.second;
    return out;
}
