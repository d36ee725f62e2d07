#pragma once
#include <QString>
#include <QStringList>

// Project folders: one folder per project under ProjectsFolder(), holding its database file.

extern const QString ProjectFileName;  // "Velmo.abs"
extern const QString NameInUseMessage;
extern const QString NotAProjectMessage;
extern const QString EmptyNameMessage;
extern const QString ForbiddenNameMessage;
extern const QString LongNameMessage;
// A project name is a folder name on every system; its length is held below this in the field.
constexpr int MaxProjectNameLength = 100;
constexpr int MaxProjectNameBytes = 255;

// Throws the French reason when a name cannot name a project folder (the name in use is checked
// when the folder is made).
void CheckProjectName(const QString& name);

// The last component of a folder path; empty for an empty path.
QString ProjectNameFromPath(const QString& path);

// The current project's folder as the settings hold it (no trailing separator); empty when none.
QString CurrentProjectSetting();
void WriteCurrentProjectSetting(
    const QString& folder);  // throws when the settings cannot be written

// Makes the project named in the settings current: name, folder and connection. On a connection
// failure no project is current and the error is rethrown.
bool LoadCurrentProject();

// Creates the folder of a new project with a copy of the skeleton database and makes it the
// current project in the settings; returns the folder. Nothing is left behind on failure.
QString CreateProject(const QString& name);

// The entrepreneur's details typed in the new-project dialog, as the lines stored.
struct ContactDetails {
    QString nom, prenom, adresse, codePostal, ville, divers1, divers2, divers3;
};
QStringList ContactDetailsLines(const ContactDetails& details);

// The folder the chooser lists for a starting path: the parent of a project folder, or the
// projects folder when the path is empty. Ends with "/".
QString ChooserListFolder(const QString& startPath);
// The names in a folder (folders and stray files alike), sorted.
QStringList FolderEntries(const QString& folder);

// Throws the French reason when a project folder must not be deleted: the current project, or one
// open in another copy of the program. Asked before the question that confirms the deletion.
void CheckProjectDeletable(const QString& folder);
// Deletes a project folder with its database file. Refuses what CheckProjectDeletable refuses and a
// folder holding other files; throws VelmoError with the French reason.
void DeleteProjectFolder(const QString& folder);

// Checks that a chosen folder holds a usable project and makes it current in the settings.
void SelectProjectFolder(const QString& folder);
