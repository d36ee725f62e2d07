// Ends as the program does, with a project open: the connection closes after main returns, and the
// process must end cleanly (status 0), not with a crash.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "data/CurrentProject.h"
#include "data/Settings.h"
#include "shell/Projects.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    static QTemporaryDir appData;  // outlives main, as the user's data folder does
    SetAppDataFolder(appData.path());
    SetProgramBaseName(QStringLiteral("velmo"));
    CreateProject(QStringLiteral("SORTIE"));
    LoadCurrentProject();
    return ProjectOpen() ? 0 : 1;
}
