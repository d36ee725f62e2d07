/*
 * Locates the program's folders and files from a data folder and the installation, and reads and
 * writes the INI settings file kept in VelmoFolder. Two function-local statics hold the data
 * folder and the program base name; start-up or tests may set them, and every path below is
 * derived from them again on each call. Each read opens the file anew. A write rebuilds the whole
 * file in a temporary copy, checks that a second copy reads back every expected value, and only
 * then replaces the real file. The typed Setting helpers turn missing or empty text into each
 * entry's absent value.
 */
#include "data/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "data/Errors.h"
#include "data/Files.h"

namespace {
// Function-local statics are shared by every caller and stay empty until they are set or first
// filled.
QString& AppDataFolderValue() {
    static QString folder;
    return folder;
}
QString& ProgramBaseNameValue() {
    static QString name;
    return name;
}
// QSettings treats the slash as a group separator, so section "Projet" and key "ProjetEnCours" are
// stored under [Projet] in the INI file.
QString Key(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
}  // namespace

QString ReadEnvironmentText(const QString& variable) {
    const QString value = qEnvironmentVariable(variable.toLocal8Bit().constData());
    // An empty value counts as unset, the same as an absent one.
    if (!value.isEmpty()) return value;
#ifdef Q_OS_WIN
    // On Windows the fallback is this fixed path, not a location queried from the system.
    return QStringLiteral("C:\\AppData");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

QString AppDataFolder() {
    QString& f = AppDataFolderValue();
    // The value is cached only once it is non-empty; if the fallback is empty too, the lookup runs
    // again on the next call.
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
    // Tidied, since it is shown: /usr/share/velmo/Aide, not /usr/bin/../share/velmo/Aide.
    const QString env = qEnvironmentVariable("VELMO_AIDE");
    // A relative value is resolved against the current working folder, then cleaned.
    if (!env.isEmpty()) return QDir::cleanPath(QDir::current().absoluteFilePath(env));
    const QDir bin(QCoreApplication::applicationDirPath());
    // An Aide folder beside the executable wins; otherwise the shared-data layout one level above
    // the binary folder is used.
    const QString folder = bin.exists(QStringLiteral("Aide"))
                               ? bin.filePath(QStringLiteral("Aide"))
                               : bin.filePath(QStringLiteral("../share/velmo/Aide"));
    return QDir::cleanPath(folder);
}

QString FileVersionText(const QString& programFile) {
    // Only the program file carries a version here; any other file has none.
    if (QFileInfo(programFile).canonicalFilePath() ==
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return QStringLiteral(VELMO_VERSION);
    // canonicalFilePath is empty for a file that does not exist, so a missing file never matches
    // and also gets the empty text.
    return QString();
}

void SetProgramBaseName(const QString& name) {
    ProgramBaseNameValue() = name;
}

QString SettingsFilePath() {
    // The base name comes from SetProgramBaseName, else the executable's complete base name
    // ("Velmo.exe" gives "Velmo"), else "velmo".
    QString base = ProgramBaseNameValue();
    if (base.isEmpty())
        base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("velmo");
    return QDir(VelmoFolder()).filePath(base + QStringLiteral(".ini"));
}

QString ReadSettingText(const QString& section, const QString& key) {
    // A new QSettings on each call means each read sees the file as it is on disk; a missing key
    // reads as the empty text.
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    return s.value(Key(section, key)).toString();
}

void WriteSettingText(const QString& section, const QString& key, const QString& value) {
    const QString path = SettingsFilePath();
    // Every refusal throws, so no later step runs and the file on disk stays as it was; the
    // message gives the native path and the reason.
    const auto refuse = [&path](const QString& why) {
        throw VelmoError(
            QStringLiteral("Impossible d'enregistrer les préférences dans le fichier "
                           "«\u00a0%1\u00a0» (%2)\u00a0: "
                           "elles restent comme avant.\nVérifiez que ce fichier n'est pas en "
                           "lecture seule et que le disque n'est pas plein.")
                .arg(QDir::toNativeSeparators(path), why));
    };
    const QString folder = QFileInfo(path).absolutePath();
    // This creates the folder on the first write; its result is not checked here, and a failure
    // shows up when the temporary file below cannot be opened.
    QDir().mkpath(folder);
    if (QFileInfo::exists(path) && !QFileInfo(path).isWritable())
        refuse(QStringLiteral("fichier en lecture seule"));
    // The settings engine writes into a copy, which is read back before it takes the file's place:
    // a failed value never waits in memory for the next write, and a full disk leaves the file
    // as it was.
    QHash<QString, QVariant> expected;
    {
        // The reader is scoped so it is gone before the copy is written. expected ends up holding
        // every key already on disk plus the one being set, which replaces any older value for
        // that key.
        QSettings current(path, QSettings::IniFormat);
        for (const QString& k : current.allKeys()) expected.insert(k, current.value(k));
    }
    expected.insert(Key(section, key), value);
    // The XXXXXX part becomes a unique name in the same folder as the real file; QTemporaryFile
    // removes its file when it goes out of scope, whether the write succeeds or throws.
    QTemporaryFile copy(QDir(folder).filePath(QStringLiteral("velmo-XXXXXX.ini")));
    if (!copy.open()) refuse(QStringLiteral("dossier sans nouveau fichier possible"));
    // The file is closed at once because only its unique name is needed; QSettings writes the
    // content itself.
    copy.close();
    QByteArray bytes;
    {
        QSettings next(copy.fileName(), QSettings::IniFormat);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            next.setValue(it.key(), it.value());
        // sync forces the write now, so status reports its outcome before this scope ends.
        next.sync();
        if (next.status() != QSettings::NoError) refuse(QStringLiteral("écriture refusée"));
    }
    {
        // Read by name: the engine replaced the file the temporary one had opened.
        QFile written(copy.fileName());
        if (!written.open(QIODevice::ReadOnly)) refuse(QStringLiteral("copie illisible"));
        bytes = written.readAll();
    }
    // Checked under a name the settings engine has never seen: it would answer from memory.
    QTemporaryFile check(QDir(folder).filePath(QStringLiteral("velmo-XXXXXX.ini")));
    // Any short write or failed flush is treated as a full disk.
    if (!check.open() || check.write(bytes) != bytes.size() || !check.flush())
        refuse(QStringLiteral("disque plein"));
    check.close();
    {
        QSettings readBack(check.fileName(), QSettings::IniFormat);
        // A lost or extra key, or any value that reads back differently, refuses the write; only
        // bytes that pass this check reach the real file.
        if (readBack.allKeys().size() != expected.size()) refuse(QStringLiteral("disque plein"));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (readBack.value(it.key()) != it.value()) refuse(QStringLiteral("disque plein"));
    }
    QString why;
    // WriteFileWhole writes the checked bytes to the real path and, on failure, fills why, which
    // becomes the refusal's reason.
    if (!WriteFileWhole(path, bytes, &why)) refuse(why);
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
    // Empty and missing are treated alike: SplashAuto stored as "" reads "N".
    return v.isEmpty() ? QString::fromLatin1(setting.absent) : v;
}

void WriteSetting(const Setting& setting, const QString& value) {
    WriteSettingText(Section(setting), KeyName(setting), value);
}

bool ReadFlagSetting(const Setting& setting) {
    // The match is exact and case-sensitive: "o", "Oui" or any other text reads as not set.
    return ReadSetting(setting) == QLatin1String("O");
}

void WriteFlagSetting(const Setting& setting, bool value) {
    WriteSetting(setting, value ? QStringLiteral("O") : QStringLiteral("N"));
}

int ReadIntSetting(const Setting& setting) {
    bool ok = false;
    // The text is trimmed first, so " 12 " reads 12; empty text or text like "abc" reads as the
    // entry's absentNumber.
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
        // Normal and any other value are stored as "1", which is also MainWindowState's absent
        // value.
        default:
            return QStringLiteral("1");
    }
}

WindowState TextToWindowState(const QString& text) {
    if (text == QLatin1String("0")) return WindowState::Minimised;
    if (text == QLatin1String("2")) return WindowState::Maximised;
    // Empty or unknown text reads as Normal, so a missing entry and "1" give the same state.
    return WindowState::Normal;
}
