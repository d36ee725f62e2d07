/*
 * Stores and reads which rule set a project's contributions use, and the figures of the 2026 set
 * that the user changed. The set is kept as a single row of Regles_Cotisations, which StoreRuleSet
 * rewrites. Changed figures are kept in Chiffres_Cotisations under Jeu 2026, with only the values
 * that differ from a default-constructed SocialRules2026. SocialRules2026Figures ties each stored
 * name to a member through an accessor, and loading and storing both walk that table, so a figure
 * absent from it is neither read nor written. The readers treat a missing table as older data and
 * fall back to the defaults, but rethrow any failure when the table exists.
 */
#include "inputs/ContributionRuleSets.h"

#include <QHash>

#include "data/Database.h"
#include "data/Errors.h"
#include "data/Query.h"

namespace {

// The value written to the Jeu columns for the 2026 set, taken from the enum so the enum and the
// stored value stay equal.
constexpr int Year2026 = int(RuleSet::Rules2026);

// Matches the table name without regard to case, as SQLite does. The readers below use it to tell
// older data without the table from a real read failure.
bool HasTable(Database& db, const QString& table) {
    Query q(QStringLiteral("Select count(*) from sqlite_master where type = 'table' and "
                           "lower(name) = lower(:T)"),
            db);
    q.bind(QStringLiteral("T"), table);
    q.open();
    return q.integer(0) > 0;
}

// Group headings for the figures, given as each SocialFigure's line.
const QString General = QStringLiteral("Général");
const QString Health = QStringLiteral("Maladie-maternité");
const QString Sickness = QStringLiteral("Indemnités journalières");
const QString BasicPension = QStringLiteral("Retraite de base");
const QString Supplementary = QStringLiteral("Retraite complémentaire");
const QString Invalidity = QStringLiteral("Invalidité-décès");
const QString Family = QStringLiteral("Allocations familiales");
const QString Csg = QStringLiteral("CSG-CRDS");
const QString Training = QStringLiteral("Formation professionnelle");

// Units shown beside a figure; two of them are relative to the ceiling.
const QString Euros = QStringLiteral("€");
const QString Percent = QStringLiteral("%");
const QString Ceilings = QStringLiteral("fois le plafond");
const QString OfCeiling = QStringLiteral("% du plafond");

}  // namespace

QString RuleSetName(RuleSet set) {
    // Any set other than Original is named by its number, so Rules2026 gives "règles 2026".
    return set == RuleSet::Original ? QStringLiteral("règles d'origine")
                                    : QStringLiteral("règles %1").arg(int(set));
}

RuleSet ProjectRuleSet(Database& db) {
    try {
        Query q(QStringLiteral("Select Jeu from Regles_Cotisations"), db);
        q.open();
        // Only the first row counts. A stored 2026 selects the 2026 rules; any other value, or an
        // empty table, selects the original ones.
        return !q.eof() && q.integer(0) == Year2026 ? RuleSet::Rules2026 : RuleSet::Original;
    } catch (const DatabaseError&) {
        // Older data, not upgraded (a read-only project): the original rules.
        if (HasTable(db, QStringLiteral("Regles_Cotisations"))) throw;
        return RuleSet::Original;
    }
}

RuleSet ProjectRuleSet() {
    return ProjectRuleSet(ProjectDatabase());
}

void StoreRuleSet(RuleSet set, Database& db) {
    // Deleting every row before the insert leaves one row, the one ProjectRuleSet reads.
    Query(QStringLiteral("Delete from Regles_Cotisations"), db).exec();
    Query q(QStringLiteral("Insert into Regles_Cotisations (Jeu) values (:J)"), db);
    q.bind(QStringLiteral("J"), int(set));
    q.exec();
}

// Rates and counts of ceilings take two decimals, euros and hours none.
const std::vector<SocialFigure>& SocialRules2026Figures() {
    using R = SocialRules2026;
    // Built on the first call and shared afterwards. Each accessor returns a reference into a
    // SocialRules2026, so one entry both reads a member (FigureValue) and sets it
    // (LoadSocialRules2026). Names must stay distinct, because loading and storing match figures
    // by name through a hash.
    static const std::vector<SocialFigure> figures{
        {"plafond_annuel", General, QStringLiteral("Plafond annuel de la sécurité sociale"), Euros,
         0, [](R& r) -> double& { return r.ceiling; }},
        {"smic_horaire", General, QStringLiteral("SMIC horaire"), QStringLiteral("€/h"), 2,
         [](R& r) -> double& { return r.minimumWage; }},

        {"maladie_taux_40", Health, QStringLiteral("Taux à 40 % du plafond"), Percent, 2,
         [](R& r) -> double& { return r.healthRates[0].ratePercent; }},
        {"maladie_taux_60", Health, QStringLiteral("Taux à 60 % du plafond"), Percent, 2,
         [](R& r) -> double& { return r.healthRates[1].ratePercent; }},
        {"maladie_taux_110", Health, QStringLiteral("Taux à 110 % du plafond"), Percent, 2,
         [](R& r) -> double& { return r.healthRates[2].ratePercent; }},
        {"maladie_taux_500", Health, QStringLiteral("Taux à 500 % du plafond"), Percent, 2,
         [](R& r) -> double& { return r.healthRates[3].ratePercent; }},
        {"maladie_plafonds", Health, QStringLiteral("Taux progressif jusqu'à"), Ceilings, 2,
         [](R& r) -> double& { return r.healthCeilings; }},
        {"maladie_taux_au_dela", Health, QStringLiteral("Taux au-delà"), Percent, 2,
         [](R& r) -> double& { return r.healthRateAbove; }},
        {"maladie_assiette_minimale", Health, QStringLiteral("Assiette minimale"), OfCeiling, 2,
         [](R& r) -> double& { return r.healthMinimumBase; }},

        {"ij_taux", Sickness, QStringLiteral("Taux"), Percent, 2,
         [](R& r) -> double& { return r.sicknessBenefitsRate; }},
        {"ij_plafonds", Sickness, QStringLiteral("Jusqu'à"), Ceilings, 2,
         [](R& r) -> double& { return r.sicknessBenefitsCeilings; }},

        {"retraite_base_taux", BasicPension, QStringLiteral("Taux"), Percent, 2,
         [](R& r) -> double& { return r.basicPensionRate; }},
        {"retraite_base_plafonds", BasicPension, QStringLiteral("Jusqu'à"), Ceilings, 2,
         [](R& r) -> double& { return r.basicPensionCeilings; }},
        {"retraite_base_taux_au_dela", BasicPension, QStringLiteral("Taux au-delà"), Percent, 2,
         [](R& r) -> double& { return r.basicPensionRateAbove; }},
        {"retraite_base_heures_minimales", BasicPension,
         QStringLiteral("Assiette minimale (heures au SMIC)"), QStringLiteral("heures"), 0,
         [](R& r) -> double& { return r.basicPensionMinimumHours; }},

        {"retraite_compl_plafond", Supplementary, QStringLiteral("Fin de la 1re tranche"), Euros, 0,
         [](R& r) -> double& { return r.supplementaryPensionCeiling; }},
        {"retraite_compl_taux", Supplementary, QStringLiteral("Taux de la 1re tranche"), Percent, 2,
         [](R& r) -> double& { return r.supplementaryPensionRate; }},
        {"retraite_compl_taux_2", Supplementary, QStringLiteral("Taux de la 2e tranche"), Percent,
         2, [](R& r) -> double& { return r.supplementaryPensionRateAbove; }},
        {"retraite_compl_plafonds", Supplementary, QStringLiteral("Fin de la 2e tranche"), Ceilings,
         2, [](R& r) -> double& { return r.supplementaryPensionCeilings; }},

        {"invalidite_taux", Invalidity, QStringLiteral("Taux"), Percent, 2,
         [](R& r) -> double& { return r.invalidityRate; }},
        {"invalidite_plafonds", Invalidity, QStringLiteral("Jusqu'à"), Ceilings, 2,
         [](R& r) -> double& { return r.invalidityCeilings; }},
        {"invalidite_assiette_minimale", Invalidity, QStringLiteral("Assiette minimale"), OfCeiling,
         2, [](R& r) -> double& { return r.invalidityMinimumBase; }},

        {"af_taux_110", Family, QStringLiteral("Taux à 110 % du plafond"), Percent, 2,
         [](R& r) -> double& { return r.familyAllowanceRates[0].ratePercent; }},
        {"af_taux_140", Family, QStringLiteral("Taux à 140 % du plafond"), Percent, 2,
         [](R& r) -> double& { return r.familyAllowanceRates[1].ratePercent; }},

        {"csg_deductible", Csg, QStringLiteral("CSG déductible"), Percent, 2,
         [](R& r) -> double& { return r.csgDeductibleRate; }},
        {"csg_crds_non_deductibles", Csg, QStringLiteral("CSG et CRDS non déductibles"), Percent, 2,
         [](R& r) -> double& { return r.csgNonDeductibleRate; }},

        {"formation_taux", Training, QStringLiteral("Taux"), OfCeiling, 2,
         [](R& r) -> double& { return r.trainingRate; }},
    };
    return figures;
}

double FigureValue(const SocialFigure& figure, const SocialRules2026& rules) {
    // The accessor takes a non-const reference, so it is applied to a copy in order to read from
    // const rules.
    SocialRules2026 copy = rules;
    return figure.field(copy);
}

SocialRules2026 LoadSocialRules2026(Database& db) {
    // Starts from the set's own figures and overrides only those with a stored, non-null value.
    // Stored names that match no figure are ignored.
    SocialRules2026 rules;
    QHash<QString, double> stored;
    try {
        Query q(QStringLiteral("Select Chiffre, Valeur from Chiffres_Cotisations where Jeu = :J"),
                db);
        q.bind(QStringLiteral("J"), Year2026);
        for (q.open(); !q.eof(); q.next())
            if (!q.isNull(QStringLiteral("Valeur"))) stored.insert(q.text(0), q.number(1));
    } catch (const DatabaseError&) {
        // Older data, not upgraded: the set's own figures.
        if (HasTable(db, QStringLiteral("Chiffres_Cotisations"))) throw;
        return rules;
    }
    // For example, a stored row "smic_horaire" 12.5 sets minimumWage to 12.5, while every figure
    // without a row keeps its default.
    for (const SocialFigure& f : SocialRules2026Figures()) {
        const auto it = stored.constFind(QString::fromLatin1(f.name));
        if (it != stored.constEnd()) f.field(rules) = *it;
    }
    return rules;
}

SocialRules2026 LoadSocialRules2026() {
    return LoadSocialRules2026(ProjectDatabase());
}

void StoreSocialRules2026(const SocialRules2026& rules, Database& db) {
    const QString problem = SocialRules2026Problem(rules);
    // Refused figures throw before anything is read or written.
    if (!problem.isEmpty()) throw VelmoError(problem);
    const SocialRules2026 own;
    // Only figures that differ exactly from the defaults are kept. Setting a figure back to its
    // default therefore removes its row on the next write.
    QHash<QString, double> changed;
    for (const SocialFigure& f : SocialRules2026Figures())
        if (FigureValue(f, rules) != FigureValue(f, own))
            changed.insert(QString::fromLatin1(f.name), FigureValue(f, rules));
    QHash<QString, double> stored;
    Query q(QStringLiteral("Select Chiffre, Valeur from Chiffres_Cotisations where Jeu = :J"), db);
    q.bind(QStringLiteral("J"), Year2026);
    // rows counts every stored row, while stored keeps one value per name. The write is skipped
    // only when the stored rows are exactly the changed figures, with no duplicate or extra row.
    int rows = 0;
    for (q.open(); !q.eof(); q.next(), ++rows) stored.insert(q.text(0), q.number(1));
    if (stored == changed && rows == changed.size()) return;

    // Otherwise all of the set's rows are replaced, which drops stale and duplicate rows along
    // with the old values.
    Query del(QStringLiteral("Delete from Chiffres_Cotisations where Jeu = :J"), db);
    del.bind(QStringLiteral("J"), Year2026);
    del.exec();
    Query insert(QStringLiteral(
                     "Insert into Chiffres_Cotisations (Jeu, Chiffre, Valeur) values (:J, :C, :V)"),
                 db);
    // Rows are inserted in hash order; loading does not depend on their order.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        insert.bind(QStringLiteral("J"), Year2026)
            .bind(QStringLiteral("C"), it.key())
            .bind(QStringLiteral("V"), it.value());
        insert.exec();
    }
}
