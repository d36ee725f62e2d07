#pragma once
#include <QString>

#include "data/ProjectFigures.h"  // NeedProfitMessage

// The numbered functions of the main window: for each code, its title, the screen it opens and
// what must be entered first.

// The launcher codes.
namespace Function {
enum Code : int {
    Refresh = 0,  // only the amounts refresh
    Profit = 1,
    Overheads = 2,
    Contributions = 3,
    ProductiveTime = 4,
    Coefficients = 5,
    HourlyRates = 6,
    Quote = 7,
    Guide = 8,
    Supplies = 9,
    Synthesis = 10,
    QuotesAndInvoices = 11,  // the invoices
    Margin = 12,
};
}  // namespace Function

enum class FunctionWindow {
    None,       // only the amounts refresh
    Profit,     // known-amount question, else the profit screen
    Overheads,  // known-amount question, else the overheads screen
    Contributions,
    ProductiveTime,
    Coefficients,
    HourlyRates,
    Quote,
    Guide,  // the guide document of the help folder
    Supplies,
    Synthesis,
    Margin,
    Invoices,  // the list of invoices
};

enum class Prerequisite {
    None,
    Profit,         // a profit entered
    ProfitAndTime,  // a profit and the time grid
    ProfitAndCase,  // a profit and a billing case chosen
    BillingCase,    // a billing case chosen
};

struct LauncherEntry {
    int code;
    int title;  // 0: none
    FunctionWindow window;
    Prerequisite prerequisite;
};

extern const QString NeedCoefficientsMessage;
extern const QString NoProjectMessage;

// Titles 1..11 (button, menu and window captions); empty for any other number.
QString FunctionTitle(int title);
// The entry of a code 0..12; nullptr for any other code.
const LauncherEntry* FindLauncherEntry(int code);
// The caption of a function's window: its title, " [", the project name and "]".
QString FunctionCaption(int code);
// Throws VelmoError with the message of the first prerequisite that is not met.
void CheckFunctionPrerequisites(int code);
