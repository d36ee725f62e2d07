#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "platform/Colours.h"
#include "platform/Dialogs.h"

// A fresh APPDATA folder for one test: settings, skeleton and projects live inside it, and the
// current project state and connection are cleared when it ends.
class TempAppData {
public:
    TempAppData();
    ~TempAppData();
    QString path() const { return dir_.path(); }
    // Creates project `name` as a copy of the skeleton and makes it current (state and connection).
    QString openNewProject(const QString& name = QStringLiteral("TEST"));

private:
    QTemporaryDir dir_;
};

// Answers the program's message boxes and records what they said.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    void setNextAnswer(Dialogs::Answer answer) { answers_.append(answer); }
    QList<QPair<Dialogs::Kind, QString>> shown;
    QStringList messages() const;
    QString last() const { return shown.isEmpty() ? QString() : shown.last().second; }
    void clear() { shown.clear(); }

private:
    QList<Dialogs::Answer> answers_;
};

// The colours of a first start.
ColourPreferences DefaultColours();

// A fresh project for one test, with the message boxes answered: the fixture every test
// program starts from.
struct ProjectFixture {
    TempAppData app;
    DialogRecorder boxes;
    explicit ProjectFixture(const QString& name = QStringLiteral("DUPONT")) {
        app.openNewProject(name);
    }
};

// Makes a file unwritable for this process, root included (chattr where it must); false when the
// system will not. MakeWritable undoes it.
bool MakeUnwritable(const QString& path);
void MakeWritable(const QString& path);

// A file unwritable while the object lives; `made()` is false when the system will not.
class UnwritableFile {
public:
    explicit UnwritableFile(const QString& path) : path_(path), made_(MakeUnwritable(path)) {}
    ~UnwritableFile() { MakeWritable(path_); }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool made() const { return made_; }

private:
    QString path_;
    bool made_;
};

// The help folder pointed somewhere else while the object lives.
class HelpFolderOverride {
public:
    explicit HelpFolderOverride(const QString& folder);
    ~HelpFolderOverride();
    HelpFolderOverride(const HelpFolderOverride&) = delete;
    HelpFolderOverride& operator=(const HelpFolderOverride&) = delete;

private:
    QByteArray saved_;
};

class Grid;
// Types into a grid cell as a user does: the first key opens the editor, the rest goes into it,
// and `end` leaves it (Return commits, Tab or an arrow moves on).
void TypeInGrid(Grid* grid, int col, int row, const QString& text, Qt::Key end = Qt::Key_Return);
// Replaces what a cell holds, as pasting into its open editor does, and commits.
void ReplaceInGrid(Grid* grid, int col, int row, const QString& text);

// Sets the French locale, the offscreen platform and the program's memory settings for a test
// program.
void InitTestEnvironment();

#define VELMO_TEST_MAIN(TestClass)               \
    int main(int argc, char** argv) {            \
        qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);            \
        InitTestEnvironment();                   \
        TestClass tc;                            \
        QTEST_SET_MAIN_SOURCE_PATH               \
        return QTest::qExec(&tc, argc, argv);    \
    }
