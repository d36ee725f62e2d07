/*
 * Holds the table that links each launcher code to a title number, the screen it opens and what
 * must be entered first, and answers questions from that table. FindLauncherEntry looks codes up
 * in the table, and both FunctionCaption and CheckFunctionPrerequisites build on it.
 * CheckFunctionPrerequisites throws VelmoError with the message of the first unmet condition, so
 * the caller can show it instead of opening the screen.
 */
#include "shell/Launcher.h"

#include <iterator>

#include "billing/TimeTotals.h"
#include "data/CoefficientSlots.h"
#include "data/CurrentProject.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/ProjectFigures.h"
#include "data/SharedQueries.h"

const QString NeedCoefficientsMessage =
    QStringLiteral("Vous devez d'abord saisir les coefficients");
const QString NoProjectMessage = QStringLiteral(
    "Aucun dossier n'est ouvert\u00a0: créez ou ouvrez d'abord un dossier (menu Fichier).");

namespace {

// Each code appears once and the row order plays no part in lookup. Title numbers do not follow
// the codes: ProductiveTime is code 4 but title 6. Refresh and Guide have title 0, so they have no
// title.
const LauncherEntry Entries[] = {
    {Function::Refresh, 0, FunctionWindow::None, Prerequisite::None},
    {Function::Profit, 1, FunctionWindow::Profit, Prerequisite::None},
    {Function::Overheads, 2, FunctionWindow::Overheads, Prerequisite::None},
    {Function::Contributions, 3, FunctionWindow::Contributions, Prerequisite::Profit},
    {Function::ProductiveTime, 6, FunctionWindow::ProductiveTime, Prerequisite::Profit},
    {Function::Coefficients, 7, FunctionWindow::Coefficients, Prerequisite::ProfitAndTime},
    {Function::HourlyRates, 8, FunctionWindow::HourlyRates, Prerequisite::ProfitAndCase},
    {Function::Quote, 10, FunctionWindow::Quote, Prerequisite::BillingCase},
    {Function::Guide, 0, FunctionWindow::Guide, Prerequisite::None},
    {Function::Supplies, 5, FunctionWindow::Supplies, Prerequisite::None},
    {Function::Synthesis, 9, FunctionWindow::Synthesis, Prerequisite::Profit},
    {Function::QuotesAndInvoices, 11, FunctionWindow::Invoices, Prerequisite::None},
    {Function::Margin, 4, FunctionWindow::Margin, Prerequisite::None},
};

// Every screen reads or writes the project database.
bool OpensScreen(FunctionWindow w) {
    // Refresh and Guide are the only entries that work without an open project.
    return w != FunctionWindow::None && w != FunctionWindow::Guide;
}

}  // namespace

// The argument is a title number from the table, not a launcher code.
QString FunctionTitle(int title) {
    switch (title) {
        case 1:
            return QStringLiteral("Combien je veux gagner\u202f?");
        case 2:
            return QStringLiteral("Frais généraux de l'entreprise");
        case 3:
            return QStringLiteral("Cotisations sociales du chef d'entreprise et du conjoint");
        case 4:
            return QStringLiteral("Pourcentage de marge bénéficiaire du chiffre d'affaires");
        case 5:
            return QStringLiteral("Achat de fournitures");
        case 6:
            return QStringLiteral("Temps productif annuel du chef d'entreprise");
        case 7:
            return QStringLiteral("Coefficients de frais généraux de facturation");
        case 8:
            return QStringLiteral("Taux horaires de facturation");
        case 9:
            return QStringLiteral("Synthèse des paramètres de facturation");
        case 10:
            return QStringLiteral("Établir un devis en prix de revient");
        case 11:
            return QStringLiteral("Devis et factures client");
        default:
            return QString();
    }
}

// A linear scan of the table.
const LauncherEntry* FindLauncherEntry(int code) {
    for (const LauncherEntry& e : Entries)
        if (e.code == code) return &e;
    return nullptr;
}

QString FunctionCaption(int code) {
    const LauncherEntry* e = FindLauncherEntry(code);
    const QString title = e ? FunctionTitle(e->title) : QString();
    // An unknown code, or one whose title is 0, still yields " [" followed by the project name and
    // "]".
    return title + QStringLiteral(" [") + ProjectName() + QLatin1Char(']');
}

void CheckFunctionPrerequisites(int code) {
    const LauncherEntry* e = FindLauncherEntry(code);
    if (!e) return;
    // The open-project check runs before any query that reads the project database.
    if (OpensScreen(e->window) && !ProjectOpen()) throw VelmoError(NoProjectMessage);
    const auto needProfit = [] {
        // Only a stored total of exactly zero counts as missing; a negative profit passes.
        if (QueryProfitTotal() == 0) throw VelmoError(NeedProfitMessage);
    };
    const auto needCase = [] {
        if (CurrentBillingCase() == NoBillingCase) throw VelmoError(NeedCoefficientsMessage);
    };
    // The profit is checked before the time grid or the billing case, so its message comes first.
    // An unknown code returned earlier without any check.
    switch (e->prerequisite) {
        case Prerequisite::None:
            return;
        case Prerequisite::Profit:
            needProfit();
            return;
        case Prerequisite::ProfitAndTime:
            needProfit();
            CheckTimeGridEntered();
            return;
        case Prerequisite::ProfitAndCase:
            needProfit();
            needCase();
            return;
        case Prerequisite::BillingCase:
            needCase();
            return;
    }
}
