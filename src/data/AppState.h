#pragma once
#include <QString>

// Process-wide state of the current project, shared by every screen.
extern QString ProjectName;
extern QString ProjectFolder;  // ends with the separator; empty when no project is current

extern int ProfitTotal;  // 0 means no profit entered yet
extern int OverheadsTotal;
extern int ContributionsTotal;
extern int ProductiveHours;
extern int SuppliesTotal;
extern double MarginOnCost;
extern int MarginOnSales;

extern double ProductiveTimePay;
extern double TurnoverToAchieve;
extern double RateHours;
extern double BaseHourlyRate;
extern double LabourCoefficient;

// Colours are stored as the settings file holds them: red in the lowest byte, then green, blue.
extern int PanelColour;
extern int LabelColour;
extern int ActiveLabelColour;

constexpr int ReadOnlyColumnColour = 0xCCCCCC;
constexpr int TotalCellColour = 0x00FFFF;
constexpr int EditableCellColour = 0xC0FFC0;

// True when a project is current: its folder is set and its database connected.
bool ProjectOpen();

// The totals a project change resets.
void ResetTotals();
