/*
 * Defines the process-wide project state with its starting values, including the margin on cost of
 * 11.11 and margin on sales of 10.
 */
#include "data/AppState.h"

#include "data/Database.h"
#include "data/Settings.h"

QString ProjectName;
QString ProjectFolder;
int ProfitTotal = 0;
int OverheadsTotal = 0;
int ContributionsTotal = 0;
int ProductiveHours = 0;
int SuppliesTotal = 0;
double MarginOnCost = 11.11;
int MarginOnSales = 10;
double ProductiveTimePay = 0;
double TurnoverToAchieve = 0;
double RateHours = 0;
double BaseHourlyRate = 0;
double LabourCoefficient = 0;
int PanelColour = Settings::PanelColour.absentNumber;
int LabelColour = Settings::LabelColour.absentNumber;
int ActiveLabelColour = Settings::ActiveLabelColour.absentNumber;

// Puts back the starting values of the totals and margins; project name, folder and the three
// colours are left as they are.
void ResetTotals() {
    ProfitTotal = 0;
    OverheadsTotal = 0;
    ContributionsTotal = 0;
    ProductiveHours = 0;
    SuppliesTotal = 0;
    MarginOnCost = 11.11;
    MarginOnSales = 10;
    ProductiveTimePay = TurnoverToAchieve = RateHours = BaseHourlyRate = LabourCoefficient = 0;
}

bool ProjectOpen() {
    return !ProjectFolder.isEmpty() && ProjectDatabase().connected();
}
