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

// Makes a file unwritable for this process, root included (chattr where it must); false when the
// system will not. MakeWritable undoes it.
bool MakeUnwritable(const QString& path);
void MakeWritable(const QString& path);

// Sets the French locale and the offscreen platform for a test program.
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
