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
QString HelpFolder();                          // "Aide" of the installation, absolute and clean
QString FileVersionText(const QString& programFile);

// The INI settings file: AppDataFolder/Velmo/<program base name>.ini, opened for each access.
QString SettingsFilePath();
void SetProgramBaseName(const QString& name);  // tests; defaults to the running program's name
QString ReadSettingText(const QString& section, const QString& key);
void WriteSettingText(const QString& section, const QString& key, const QString& value);  // throws

// One entry of the settings file: where it lives and what it reads as when absent.
struct Setting {
    const char* section;
    const char* key;
    const char* absent;    // text settings
    int absentNumber = 0;  // number settings
};

// Every entry the program reads or writes.
namespace Settings {
constexpr Setting CurrentProject{"Projet", "ProjetEnCours", ""};  // folder, no trailing separator
constexpr Setting SplashAuto{"Splash", "Auto", "N"};              // flag: the splash does not wait
constexpr Setting PresentationHidden{"Presentation", "Affichage", "N"};  // flag
constexpr Setting MainWindowState{"frm_Principal", "Etat", "1"};
// Colours as the file holds them: red in the lowest byte, then green, then blue.
constexpr Setting PanelColour{"Couleurs", "Panel", "", 0xC08000};
constexpr Setting LabelColour{"Couleurs", "Label", "", 0x8000FF};
constexpr Setting ActiveLabelColour{"Couleurs", "LabelActif", "", 0x00FFFF};
// "sobre" or "origine" (the colours above); absent before the choice existed.
constexpr Setting Appearance{"Couleurs", "Apparence", ""};
constexpr Setting LastQuote{"Devis", "Num", ""};
}  // namespace Settings

QString ReadSetting(const Setting& setting);  // the absent value when missing or empty
void WriteSetting(const Setting& setting, const QString& value);  // throws
// Flags are stored "O" (oui) or "N"; only "O" reads as set.
bool ReadFlagSetting(const Setting& setting);
void WriteFlagSetting(const Setting& setting, bool value);
// A whole number; the absent number when the stored text is not one.
int ReadIntSetting(const Setting& setting);
void WriteIntSetting(const Setting& setting, int value);

enum class WindowState { Normal, Minimised, Maximised };
QString WindowStateToText(WindowState state);
WindowState TextToWindowState(const QString& text);
