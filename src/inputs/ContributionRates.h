#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "inputs/ContributionRuleSets.h"
#include "inputs/Contributions.h"

class Database;

// The legal figures behind the contributions (keys 0..13 of table Taux): the ceilings and the
// minimum wage are amounts, the others rates. They change every year, for every project at once.

struct BaseRateField {
    int key;
    QString caption;
    bool amount;    // Montant_Taux; otherwise Pourcent_Taux
    int decimals;   // 0: whole number
    bool editable;  // the bracket rates (keys 3 and 5) follow the base and are only shown
};
const std::array<BaseRateField, BaseRowCount>& BaseRateFields();

using BaseRates = std::array<double, BaseRowCount>;  // by key; 0 when the row or value is absent

BaseRates LoadBaseRates(Database& db);
BaseRates LoadBaseRates();
// A typed value of a field: whole or two decimals, not negative, rates at most 100 %. Throws a
// French message naming the field.
double ParseBaseRate(const BaseRateField& field, const QString& typed);
// Writes one value of a project.
void SaveBaseRate(bool isAmount, double value, int key, Database& db);

// Where the new figures could not be written ("« DUPONT »", "le modèle des nouveaux dossiers")
// and why, in a French sentence that names it.
struct RateUpdateFailure {
    QString what;
    QString reason;
};
// What an update across projects did: what holds the new figures, what does not and why.
struct RateUpdateReport {
    QStringList updated;  // in the order written
    QVector<RateUpdateFailure> failures;
};
// Told before each file is written: its rank from 1, how many there are, what it is.
using RateUpdateProgress = std::function<void(int rank, int count, const QString& what)>;

// Writes the figures into the current project, every other project of the projects folder and
// the skeleton new projects copy, each in its own transaction, writing only what differs. The
// bracket rates are the current project's own and go only there; a project whose data are of
// another version than the current project's (its keys mean other things), a damaged one, one
// that lacks a row of the figures, and one that cannot be written are left, each with its own
// reason.
RateUpdateReport SaveBaseRatesEverywhere(const BaseRates& rates,
                                         const RateUpdateProgress& progress = {});
// The same for the figures of the 2026 rules, which every project keeps, whatever its set.
// Refused figures write nothing anywhere.
RateUpdateReport SaveSocialRules2026Everywhere(const SocialRules2026& rules,
                                               const RateUpdateProgress& progress = {});
// The message for the user: every project updated, or those that were not, with why; then the
// list of what was updated.
QString RateUpdateMessage(const RateUpdateReport& report);
