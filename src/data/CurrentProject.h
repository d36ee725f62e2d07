#pragma once
#include <QString>

// The current project of the process. The project opening (shell/Projects) owns it: every other
// file only reads it.
const QString& ProjectName();
const QString& ProjectFolder();  // ends with the separator; empty when no project is current
void SetCurrentProject(const QString& name, const QString& folder);
void ClearCurrentProject();

// True when a project is current: its folder is set and its database connected.
bool ProjectOpen();
