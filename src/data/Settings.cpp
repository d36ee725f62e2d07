#include "data/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "data/Errors.h"

namespace {
QString& AppDataFolderValue() {
    static QString folder;
    return folder;
}
QString& ProgramBaseNameValue() {
    static QString name;
    return name;
}
QString Key(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
}  // namespace

QString ReadEnvironmentText(const QString& variable) {
    const QString value = qEnvironmentVariable(variable.toLocal8Bit().constData());
    if (!value.isEmpty()) return value;
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\AppData");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

QString AppDataFolder() {
    QString& f = AppDataFolderValue();
    if (f.isEmpty()) f = ReadEnvironmentText(QStringLiteral("APPDATA"));
    return f;
}

void SetAppDataFolder(const QString& folder) {
    AppDataFolderValue() = folder;
}

QString VelmoFolder() {
    return QDir(AppDataFolder()).filePath(QStringLiteral("Velmo"));
}

QString ProjectsFolder() {
    return QDir(VelmoFolder()).filePath(QStringLiteral("dossiers"));
}

QString SkeletonFile() {
    return QDir(VelmoFolder()).filePath(QStringLiteral("Squelette/Velmo.abs"));
}

QString HelpFolder() {
    const QString env = qEnvironmentVariable("VELMO_AIDE");
    if (!env.isEmpty()) return env;
    const QDir bin(QCoreApplication::applicationDirPath());
    if (bin.exists(QStringLiteral("Aide"))) return bin.filePath(QStringLiteral("Aide"));
    return bin.filePath(QStringLiteral("../share/velmo/Aide"));
}

QString FileVersionText(const QString& programFile) {
    // Only the program file carries a version here; any other file has none.
    if (QFileInfo(programFile).canonicalFilePath() ==
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return QStringLiteral(VELMO_VERSION);
    return QString();
}

void SetProgramBaseName(const QString& name) {
    ProgramBaseNameValue() = name;
}

QString SettingsFilePath() {
    QString base = ProgramBaseNameValue();
    if (base.isEmpty())
        base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("velmo");
    return QDir(VelmoFolder()).filePath(base + QStringLiteral(".ini"));
}

QString ReadSettingText(const QString& section, const QString& key) {
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    return s.value(Key(section, key)).toString();
}

void WriteSettingText(const QString& section, const QString& key, const QString& value) {
    const QString path = SettingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.setValue(Key(section, key), value);
    s.sync();
    if (s.status() != QSettings::NoError || !s.isWritable())
        throw VelmoError(
            QStringLiteral("Impossible d'enregistrer les préférences dans le fichier « %1 ».\n"
                           "Vérifiez que ce fichier n'est pas en lecture seule.")
                .arg(QDir::toNativeSeparators(path)));
}

namespace {
QString Section(const Setting& s) {
    return QString::fromLatin1(s.section);
}
QString KeyName(const Setting& s) {
    return QString::fromLatin1(s.key);
}
}  // namespace

QString ReadSetting(const Setting& setting) {
    const QString v = ReadSettingText(Section(setting), KeyName(setting));
    return v.isEmpty() ? QString::fromLatin1(setting.absent) : v;
}

void WriteSetting(const Setting& setting, const QString& value) {
    WriteSettingText(Section(setting), KeyName(setting), value);
}

bool ReadFlagSetting(const Setting& setting) {
    return ReadSetting(setting) == QLatin1String("O");
}

void WriteFlagSetting(const Setting& setting, bool value) {
    WriteSetting(setting, value ? QStringLiteral("O") : QStringLiteral("N"));
}

int ReadIntSetting(const Setting& setting) {
    bool ok = false;
    const int v = ReadSetting(setting).trimmed().toInt(&ok);
    return ok ? v : setting.absentNumber;
}

void WriteIntSetting(const Setting& setting, int value) {
    WriteSetting(setting, QString::number(value));
}

QString WindowStateToText(WindowState state) {
    switch (state) {
        case WindowState::Minimised:
            return QStringLiteral("0");
        case WindowState::Maximised:
            return QStringLiteral("2");
        default:
            return QStringLiteral("1");
    }
}

WindowState TextToWindowState(const QString& text) {
    if (text == QLatin1String("0")) return WindowState::Minimised;
    if (text == QLatin1String("2")) return WindowState::Maximised;
    return WindowState::Normal;
}
