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
#include "platform/Colours.h"
#include "shell/Projects.h"

void InitTestEnvironment() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SetProgramBaseName(QStringLiteral("velmo"));
}

TempAppData::TempAppData() {
    SetAppDataFolder(dir_.path());
    ProjectDatabase().disconnect();
    ClearCurrentProject();
    SetCurrentColours(DefaultColours());
}

TempAppData::~TempAppData() {
    ProjectDatabase().disconnect();
    ProjectDatabase().setFileName(QString());
    ClearCurrentProject();
    SetCurrentColours(DefaultColours());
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
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFileInfo(path).isWritable()) return true;
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    return !QFileInfo(path).isWritable();
}

void MakeWritable(const QString& path) {
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

DialogRecorder::DialogRecorder() {
    Dialogs::setHandler([this](Dialogs::Kind kind, const QString& message) {
        shown.append({kind, message});
        if (kind == Dialogs::Kind::Question || kind == Dialogs::Kind::WarningQuestion ||
            kind == Dialogs::Kind::Deletion) {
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
