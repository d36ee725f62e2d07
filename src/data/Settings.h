#pragma once
#include <QString>

// The environment variable's value; the platform's user data folder when unset or empty.
QString ReadEnvironmentText(const QString& variable);
// Roots the settings file, the skeleton database, the projects and the updater. Read once.
QString AppDataFolder();
void SetAppDataFolder(const QString& folder);  // start-up and tests
QString VelmoFolder();                         // AppDataFolder/Velmo
QString ProjectsFolder();                      // AppDataFolder/Velmo/dossiers
QString SkeletonFile();                        // AppDataFolder/Velmo/Squelette/Velmo.abs
QString HelpFolder();                          // "Aide" of the installation
QString FileVersionText(const QString& programFile);

// The INI settings file: AppDataFolder/Velmo/<program base name>.ini, opened for each access.
QString SettingsFilePath();
void SetProgramBaseName(const QString& name);  // tests; defaults to the running program's name
QString ReadSettingText(const QString& section, const QString& key);
void WriteSettingText(const QString& section, const QString& key, const QString& value);  // throws
int ReadColourSetting(const QString& key, int defaultValue);
void WriteColourSetting(const QString& key, int value);

enum class WindowState { Normal, Minimised, Maximised };
QString WindowStateToText(WindowState state);
WindowState TextToWindowState(const QString& text);
