/*
 * Keeps the current project's name and folder in one function-local static, built on first use
 * whatever the static initialisation order; setting or clearing replaces both together.
 */
#include "data/CurrentProject.h"

#include "data/Database.h"

namespace {
struct Current {
    QString name;
    QString folder;
};
Current& TheProject() {
    static Current project;
    return project;
}
}  // namespace

const QString& ProjectName() {
    return TheProject().name;
}

const QString& ProjectFolder() {
    return TheProject().folder;
}

void SetCurrentProject(const QString& name, const QString& folder) {
    TheProject() = {name, folder};
}

void ClearCurrentProject() {
    TheProject() = {};
}

bool ProjectOpen() {
    return !ProjectFolder().isEmpty() && ProjectDatabase().connected();
}
