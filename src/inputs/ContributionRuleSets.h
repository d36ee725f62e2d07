#pragma once
#include <QString>
#include <vector>

#include "inputs/SocialRules2026.h"

class Database;

// The rules a project's contributions are computed with, stored in the project (table
// Regles_Cotisations): the original rules of table Taux, or the rules of a year, whose figures
// the user may change (table Chiffres_Cotisations).
enum class RuleSet { Original = 0, Rules2026 = 2026 };

// "règles d'origine", "règles 2026".
QString RuleSetName(RuleSet set);

// The project's set; the original rules when the project stores none (older data).
RuleSet ProjectRuleSet(Database& db);
RuleSet ProjectRuleSet();
// Inside the caller's transaction.
void StoreRuleSet(RuleSet set, Database& db);

// A figure of the 2026 rules the user may change: the name it is stored under, where the
// dialog shows it, how it is typed.
struct SocialFigure {
    const char* name;  // Chiffres_Cotisations.Chiffre
    QString line;      // the contribution it belongs to, or "Général"
    QString caption;
    QString unit;  // "€", "€/h", "%", "fois le plafond", "% du plafond", "heures"
    int decimals;  // accepted when typed
    double& (*field)(SocialRules2026&);
};
const std::vector<SocialFigure>& SocialRules2026Figures();
double FigureValue(const SocialFigure& figure, const SocialRules2026& rules);

// The project's 2026 figures: the set's own, with those the user changed.
SocialRules2026 LoadSocialRules2026(Database& db);
SocialRules2026 LoadSocialRules2026();
// Keeps the figures that differ from the set's own, inside the caller's transaction; throws the
// French sentence of SocialRules2026Problem when the figures cannot be used.
void StoreSocialRules2026(const SocialRules2026& rules, Database& db);
