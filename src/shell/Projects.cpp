/*
 * Manages project folders on disk. Each project is a folder under the projects folder, named after
 * the project and holding one database file. The current project is remembered in the settings as
 * a folder path. CreateProject and SelectProjectFolder only check the files and record a folder;
 * LoadCurrentProject later reads that setting and connects the database. Deletion refuses the open
 * project, a project open in another copy, or a folder holding other files, all before removing
 * anything.
 */
#include "shell/Projects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Settings.h"
#include "data/Skeleton.h"

const QString ProjectFileName = QStringLiteral("Velmo.abs");
const QString NameInUseMessage =
    QStringLiteral("Ce nom est déjà utilisé, veuillez en choisir un autre");
const QString NotAProjectMessage =
    QStringLiteral("Ce répertoire ne contient pas de projet Velmo\u202f!");
const QString EmptyNameMessage = QStringLiteral("Saisissez le nom du projet.");
const QString ForbiddenNameMessage = QStringLiteral(
    "Un nom de projet ne peut contenir aucun des caractères \\ / : * ? \" < > | et ne peut pas "
    "être \".\" ou \"..\".");
const QString LongNameMessage =
    QStringLiteral("Ce nom est trop long pour un nom de dossier\u00a0: raccourcissez-le.");

namespace {

QString CleanFolder(const QString& path) {
    // Switches to forward slashes and drops redundant separators and "." or ".." parts, so that
    // stored paths compare as plain text.
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

QString Display(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The files a project folder may hold; the journal is there only after an interrupted write.
QStringList ProjectFiles() {
    // The journal's name is the database file name followed by "-journal".
    return {ProjectFileName, ProjectFileName + QStringLiteral("-journal")};
}

const QString ForbiddenCharacters = QStringLiteral("\\/:*?\"<>|");

bool SamePath(const QString& a, const QString& b) {
    // Canonical paths resolve links but come back empty for a path that does not exist; in that
    // case the cleaned texts are compared.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return CleanFolder(a) == CleanFolder(b);
}

// Removal errors are ignored. rmdir succeeds only on an empty folder, so a folder with other
// content stays. This is used to undo a creation that failed.
void RemoveProjectFiles(const QString& folder) {
    for (const QString& f : ProjectFiles()) QFile::remove(QDir(folder).filePath(f));
    QDir().rmdir(folder);
}

}  // namespace

void CheckProjectName(const QString& name) {
    // The order of the checks decides the message: empty, then "." or "..", then a control
    // character below 32 or a forbidden one, then the length. The length is counted in UTF-8
    // bytes, so each accented letter counts two bytes toward MaxProjectNameBytes.
    if (name.isEmpty()) throw VelmoError(EmptyNameMessage);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        throw VelmoError(ForbiddenNameMessage);
    for (QChar c : name)
        if (c.unicode() < 32 || ForbiddenCharacters.contains(c))
            throw VelmoError(ForbiddenNameMessage);
    if (name.toUtf8().size() > MaxProjectNameBytes) throw VelmoError(LongNameMessage);
}

QString ProjectNameFromPath(const QString& path) {
    const QString p = CleanFolder(path);
    // An empty path or the root gives no name. Otherwise the name is the last part:
    // "/data/Projets/Dupont/" cleans to "/data/Projets/Dupont" and gives "Dupont".
    if (path.isEmpty() || p == QLatin1String("/")) return QString();
    return p.section(QLatin1Char('/'), -1);
}

QString CurrentProjectSetting() {
    const QString stored = ReadSetting(Settings::CurrentProject);
    // An empty setting stays an empty string and is not cleaned.
    return stored.isEmpty() ? QString() : CleanFolder(stored);
}

void WriteCurrentProjectSetting(const QString& folder) {
    WriteSetting(Settings::CurrentProject, CleanFolder(folder));
}

bool LoadCurrentProject() {
    const QString stored = CurrentProjectSetting();
    Database& db = ProjectDatabase();
    // Disconnecting first means the previous project's connection never survives, whatever happens
    // next.
    db.disconnect();
    const QString name = ProjectNameFromPath(stored);
    if (name.isEmpty()) {
        ClearCurrentProject();
        db.setFileName(QString());
        return false;
    }
    // The stored folder gets a trailing slash because the database path below is built by plain
    // concatenation.
    SetCurrentProject(name, stored + QLatin1Char('/'));
    try {
        db.setFileName(ProjectFolder() + ProjectFileName);
        db.connect();
        CheckProjectFile(db.handle(), name);
        // The schema is repaired only when the database is writable; a read-only project is opened
        // as it is.
        if (!db.readOnly()) RepairProjectSchema(db);
    } catch (...) {
        // On any failure the database is left with no file name and no project is current, then
        // the error is passed on.
        db.disconnect();
        db.setFileName(QString());
        ClearCurrentProject();
        throw;
    }
    return true;
}

QString CreateProject(const QString& name) {
    // The trimmed name is what gets checked and becomes the folder name.
    const QString n = name.trimmed();
    CheckProjectName(n);
    EnsureSkeleton();
    const QString projects = ProjectsFolder();
    if (!QDir().mkpath(projects))
        throw VelmoError(
            QStringLiteral("Impossible de créer le dossier des projets «\u00a0%1\u00a0».")
                .arg(Display(projects)));
    // A folder differing only by case would be the same project on other systems.
    const QStringList existing = FolderEntries(projects);
    // The scan ignores case and covers hidden entries and plain files too, so "dupont" is refused
    // when a file or folder "Dupont" exists.
    for (const QString& e : existing)
        if (e.compare(n, Qt::CaseInsensitive) == 0) throw VelmoError(NameInUseMessage);
    QDir dir(projects);
    // A failed mkdir is also reported as a name in use.
    if (!dir.mkdir(n)) throw VelmoError(NameInUseMessage);
    const QString folder = dir.filePath(n);
    const QString file = QDir(folder).filePath(ProjectFileName);
    try {
        if (!QFile::copy(SkeletonFile(), file))
            throw VelmoError(
                QStringLiteral(
                    "Le projet n'a pas pu être créé\u00a0: la copie de la base de données modèle "
                    "«\u00a0%1\u00a0» a échoué (fichier absent ou illisible, ou disque plein).")
                    .arg(Display(SkeletonFile())));
        // The skeleton is installed read-only; the project must be writable.
        QFile::setPermissions(
            file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // The folder is recorded as current only after the copied file has passed its check.
        CheckProjectFile(file);
        WriteCurrentProjectSetting(folder);
    } catch (...) {
        // On any failure the copied files and the new folder are removed before the error is
        // passed on.
        RemoveProjectFiles(folder);
        throw;
    }
    return folder;
}

// The first line is "nom prénom", or prénom alone. The town line is "code ville", or ville alone.
// Each empty field adds no line, so an empty record gives an empty list.
QStringList ContactDetailsLines(const ContactDetails& d) {
    QStringList lines;
    if (!d.nom.isEmpty())
        lines << d.nom + QLatin1Char(' ') + d.prenom;
    else if (!d.prenom.isEmpty())
        lines << d.prenom;
    if (!d.adresse.isEmpty()) lines << d.adresse;
    if (!d.codePostal.isEmpty())
        lines << d.codePostal + QLatin1Char(' ') + d.ville;
    else if (!d.ville.isEmpty())
        lines << d.ville;
    for (const QString& s : {d.divers1, d.divers2, d.divers3})
        if (!s.isEmpty()) lines << s;
    return lines;
}

QString ChooserListFolder(const QString& startPath) {
    const QString p = QDir::fromNativeSeparators(startPath);
    // Returns the parent of startPath with a trailing slash. Searching from size−2 skips a
    // trailing slash: "C:/Projets/Dupont/" finds the slash at index 10 and gives "C:/Projets/". A
    // path with no other slash, or of one character, gives the projects folder.
    const int slash = p.size() > 1 ? p.lastIndexOf(QLatin1Char('/'), p.size() - 2) : -1;
    if (slash < 0) return CleanFolder(ProjectsFolder()) + QLatin1Char('/');
    return p.left(slash + 1);
}

QStringList FolderEntries(const QString& folder) {
    // Entries are sorted by name ignoring case. Hidden and system entries are included so that
    // none escape the name and emptiness checks.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDir::Name | QDir::IgnoreCase);
}

void CheckProjectDeletable(const QString& folder) {
    const QString name = ProjectNameFromPath(folder);
    // The comparison goes through SamePath, so another spelling or a link to the open folder is
    // also refused.
    if (ProjectOpen() && SamePath(folder, ProjectFolder()))
        throw VelmoError(
            QStringLiteral(
                "Le dossier %1 est le dossier ouvert\u00a0: il ne peut pas être supprimé.\n"
                "Ouvrez d'abord un autre dossier.")
                .arg(name));
    if (OpenInAnotherCopy(QDir(folder).filePath(ProjectFileName)))
        throw VelmoError(
            QStringLiteral(
                "Le dossier %1 est ouvert dans un autre exemplaire de Velmo\u00a0: il ne peut "
                "pas être supprimé.")
                .arg(name));
}

void DeleteProjectFolder(const QString& folder) {
    CheckProjectDeletable(folder);
    if (!QFileInfo(folder).isDir())
        throw VelmoError(QStringLiteral("Impossible de supprimer «\u00a0%1\u00a0»\u00a0: ce n'est "
                                        "pas un dossier de projet.")
                             .arg(Display(folder)));
    // Checked before anything is deleted, so that a refused deletion loses nothing.
    QStringList others = FolderEntries(folder);
    // Only the database and its journal are allowed; any other entry, even a hidden one, refuses
    // the deletion and is named in the message.
    for (const QString& f : ProjectFiles()) others.removeAll(f);
    if (!others.isEmpty())
        throw VelmoError(QStringLiteral("Impossible de supprimer le dossier "
                                        "«\u00a0%1\u00a0»\u00a0: il contient d'autres fichiers "
                                        "que les données du projet (%2).")
                             .arg(Display(folder), others.join(QStringLiteral(", "))));
    for (const QString& f : ProjectFiles()) {
        const QString path = QDir(folder).filePath(f);
        // Files that are absent, such as a missing journal, are skipped.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw VelmoError(QStringLiteral("Impossible de supprimer le fichier «\u00a0%1\u00a0».")
                                 .arg(Display(path)));
    }
    // rmdir fails if anything appeared in the folder meanwhile.
    if (!QDir().rmdir(folder))
        throw VelmoError(QStringLiteral("Impossible de supprimer le dossier «\u00a0%1\u00a0».")
                             .arg(Display(folder)));
}

void SelectProjectFolder(const QString& folder) {
    const QString file = QDir(folder).filePath(ProjectFileName);
    // The folder is only checked and recorded here; the database is connected later from the
    // setting.
    if (!QFileInfo(file).isFile()) throw VelmoError(NotAProjectMessage);
    if (OpenInAnotherCopy(file))
        throw VelmoError(OpenInAnotherCopyMessage(ProjectNameFromPath(folder)));
    CheckProjectFile(file);
    WriteCurrentProjectSetting(folder);
}
