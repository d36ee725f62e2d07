/*
 * Tests for upgrading stored project data from older versions to the current one. Each test builds
 * a fixture by running the skeleton script, then SQL that rolls its rows and schema back to an
 * older version's shape. It makes that project current, calls MiseAJour or opens the main window,
 * and checks the stored version, rows, schema, commit count, journal file and file bytes. The
 * helpers Rows, Count, DumpExcept and Schema all read the shared project database through Query,
 * so a fixture must be connected before they run. A test that opens a second project disconnects
 * the first one beforehand.
 */
#include <QDir>
#include <QFile>
#include <QLabel>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "data/Skeleton.h"
#include "data/Upgrades.h"
#include "inputs/ContributionRuleSets.h"
#include "inputs/Contributions.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "quotes/QuoteDocument.h"
#include "quotes/Quotes.h"
#include "shell/Projects.h"
#include "shell/UF_Principal.h"
#include "support/DiskCounters.h"
#include "support/TestSupport.h"

namespace {

// The exact upgrade prompt. Tests compare the recorded dialog text against it character for
// character, including the narrow no-break space before the question mark.
const QString Question = QStringLiteral(
    "Une mise à jour des données est disponible (taux, rubriques, etc.).\n"
    "Voulez-vous faire cette mise à jour\u202f? Tout sera recalculé, sauf les devis existants.");

// Passed to MiseAJour as its way of asking. Because it goes through Dialogs, DialogRecorder
// captures the kind and text of each question and supplies the answer queued by setNextAnswer.
bool AskUser(const QString& question) {
    return Dialogs::AskYesNoWarning(question);
}

// The contribution table as projects held it before data version 4: base rows 0 to 11, the
// Madelin list from 13, the spouse list from 30. Computed amounts 100 + key trace the moves.
const QStringList OldTaux = {
    QStringLiteral("Delete from Taux"),
    QStringLiteral(
        "Insert into Taux values (0, 'Plafond annuel de la sécurité sociale', NULL, 33276)"),
    QStringLiteral("Insert into Taux values (1, 'SMIC Horaire au 1 er Janvier', NULL, 8.44)"),
    QStringLiteral("Insert into Taux values (2, 'Plafond de référence retraite', NULL, 4500)"),
    QStringLiteral("Insert into Taux values (3, 'Allocations familiales', 5.4, 103)"),
    QStringLiteral("Insert into Taux values (4, 'Indemnités journalières', 0.6, 104)"),
    QStringLiteral("Insert into Taux values (5, 'Cotisations maladie', 6.5, 105)"),
    QStringLiteral("Insert into Taux values (6, 'Assurance vieillesse sur le plafond sécurité "
                   "sociale', 16.35, 106)"),
    QStringLiteral("Insert into Taux values (7, 'Assurance invalidité décés sur le plafond de la "
                   "sécurité sociale', 1.8, 107)"),
    QStringLiteral("Insert into Taux values (8, 'Régime complémentaire sur 4 fois le plafond "
                   "sécurité sociale', 6.5, 108)"),
    QStringLiteral("Insert into Taux values (9, 'CSG Déductible', 5.1, 109)"),
    QStringLiteral("Insert into Taux values (10, 'CSG Non Déductible', 2.4, 110)"),
    QStringLiteral("Insert into Taux values (11, 'RDS Non Déductible', 0.5, 111)"),
    QStringLiteral("Insert into Taux values (13, 'Contrat Madelin retraite', NULL, 2400)"),
    QStringLiteral("Insert into Taux values (14, 'Prévoyance Madelin', NULL, 1200)"),
    QStringLiteral("Insert into Taux values (15, 'Mutuelle Madelin', NULL, 800)"),
    QStringLiteral("Insert into Taux values (16, 'Perte d''emploi Madelin', NULL, 300)"),
    QStringLiteral("Insert into Taux values (30, 'Cotisations du conjoint', NULL, 900)"),
    QStringLiteral("Insert into Taux values (31, 'Retraite du conjoint', NULL, 650)"),
};

// Rubric 1 as it stood before "A déduire" existed: the lines that became Famille 9 and
// A déduire 1 and 8 were Divers 1 to 3, the estimated profit Divers 4. Amounts mark three of them.
const QStringList OldNatures = {
    QStringLiteral("Delete from Categories where cle_rubrique = 1 and cle_categorie = 9"),
    QStringLiteral(
        "Delete from Natures where cle_rubrique = 1 and cle_categorie = 8 and cle_nature = 1"),
    QStringLiteral("Delete from Natures where cle_rubrique = 1 and cle_categorie = 9 and "
                   "cle_nature between 2 and 7"),
    QStringLiteral("Update Natures set cle_nature = cle_nature + 3 where cle_rubrique = 1 and "
                   "cle_categorie = 8"),
    QStringLiteral("Insert into Natures (cle_rubrique, Cle_categorie, cle_nature, Nom_Nature, "
                   "Montant_A, Total_Nature) "
                   "values (1, 8, 4, 'Bénéfice estimé', 35000, 35000)"),
    QStringLiteral("Update Natures set Cle_categorie = 8, cle_nature = 1, Montant_A = 1200, "
                   "Total_Nature = 1200 "
                   "where cle_rubrique = 1 and Cle_categorie = 6 and cle_nature = 9"),
    QStringLiteral("Update Natures set Cle_categorie = 8, cle_nature = 2, Montant_M = 1500, "
                   "Total_Nature = 18000 "
                   "where cle_rubrique = 1 and Cle_categorie = 9 and cle_nature = 1"),
    QStringLiteral("Update Natures set Cle_categorie = 8, cle_nature = 3 "
                   "where cle_rubrique = 1 and Cle_categorie = 9 and cle_nature = 8"),
    // Overheads "Autres" had no line 14.
    QStringLiteral("Update Natures set cle_nature = cle_nature + 1 "
                   "where cle_rubrique = 2 and Cle_categorie = 6 and cle_nature >= 14"),
};

// Statements that make a fixture report `version`. For 0 the version table itself is dropped, so a
// project with no table must read as version 0. For example, AtVersion(15) gives the two rule-set
// drops plus "Update version set Version = 15", while AtVersion(16) gives only the update.
QStringList AtVersion(int version) {
    QStringList changes;
    // Before version 16 a project stored no rule set for its contributions.
    if (version < 16)
        changes << QStringLiteral("Drop table Regles_Cotisations")
                << QStringLiteral("Drop table Chiffres_Cotisations");
    // Returns before the update, since the table it would write has just been dropped.
    if (version == 0) return changes << QStringLiteral("Drop table version");
    return changes << QStringLiteral("Update version set Version = %1").arg(version);
}

// The skeleton carries a parametre table. OldProject drops it below version 6, because step 5
// creates it and fails if it is already there.
const QStringList WithoutParametre = {QStringLiteral("Drop table parametre")};
// Removes the margin coefficient (1, 2), which the skeleton holds at 11.11. OldProject applies
// this below version 4, and the tests expect the upgrade to restore 11.11.
const QStringList WithoutMargin = {
    QStringLiteral("Delete from Coefficient where Cas = 1 and Cle_Coeff = 2")};

// A project built from the skeleton, altered by `changes`, made current.
QString OpenFixture(const QStringList& changes) {
    // Every fixture lives at the same folder and file name. This is harmless because each test
    // starts from its own TempAppData.
    const QString folder = QDir(ProjectsFolder()).filePath(QStringLiteral("ANCIEN"));
    const QString file = QDir(folder).filePath(QStringLiteral("Velmo.abs"));
    QString script = SkeletonScript();
    // Each change is appended after the skeleton on its own line with a closing semicolon, so the
    // changes run in list order once the full schema exists.
    for (const QString& c : changes) script += QLatin1Char('\n') + c + QLatin1Char(';');
    CreateDatabaseFromScript(file, script);
    // The folder is given with a trailing separator. Later checks build the journal path as
    // ProjectFolder() plus the file name with "-journal" appended, so they rely on it.
    SetCurrentProject(QStringLiteral("ANCIEN"), folder + QLatin1Char('/'));
    // Points the shared project database at the new file and connects it. Every Query in the test
    // then runs against this fixture until it is disconnected.
    ProjectDatabase().setFileName(file);
    ProjectDatabase().connect();
    return file;
}

// What data version 18 added, taken away (their indexes and triggers go with the tables): the
// schema as version 17 left it.
const QStringList Before18 = {
    QStringLiteral("Drop table Facture"), QStringLiteral("Drop table Ligne_Facture"),
    QStringLiteral("Drop table Acompte_Deduit"), QStringLiteral("Drop table Paiement")};

// What data versions 17 and 18 added, taken away: the schema as version 16 left it.
const QStringList Before17 = [] {
    // Starts from Before18, so a version 16 fixture also loses the invoice tables.
    QStringList s = Before18;
    // Drops the two quote indexes, the quote issue table and the two line columns that version 17
    // added. quoteQueriesUseTheirIndex expects the upgrade to bring the indexes back.
    s << QStringLiteral("Drop index Devis_Num")
      << QStringLiteral("Drop index Detail_Devis_Num_Categorie")
      << QStringLiteral("Drop table Emission_Devis")
      << QStringLiteral("Alter table Detail_Devis drop column Quantite")
      << QStringLiteral("Alter table Detail_Devis drop column Unite");
    // One statement per column, since SQLite's ALTER TABLE drops a single column at a time.
    for (const char* c : {"Civilite", "Adresse", "CodePostal", "Ville", "Telephone", "Email",
                          "Chantier_Adresse", "Chantier_CodePostal", "Chantier_Ville", "Reference",
                          "Date_Emission", "Date_Validite", "Reference_Precedente"})
        s << QStringLiteral("Alter table Devis drop column %1").arg(QString::fromLatin1(c));
    return s;
}();

// The shape of a project at `version`: old rates, old nature layout, the version marker and the
// schema removals for that age. OldProject(17) takes only Before18, and OldProject(16) takes
// Before17, which already holds Before18. OldProject(2) takes Before17, WithoutParametre and
// WithoutMargin.
QStringList OldProject(int version) {
    QStringList changes = OldTaux + OldNatures + AtVersion(version);
    // The thresholds are exclusive. A project at 17 already has the version 17 tables, so it loses
    // only what 18 added.
    if (version < 17)
        changes += Before17;
    else if (version < 18)
        changes += Before18;
    if (version < 6) changes += WithoutParametre;
    if (version < 4) changes += WithoutMargin;
    return changes;
}

// Yields an empty array when the file cannot be opened. Tests compare the bytes before and after a
// call to prove the file was not touched.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each row becomes its fields joined by '|'. As the expected strings show, a NULL field reads as
// empty, so "0|x||5" has a NULL third field.
QStringList Rows(const QString& sql) {
    Query q(sql);
    q.open();
    QStringList out;
    // An empty result gives an empty list. Callers such as TauxRow rely on that.
    for (; !q.eof(); q.next()) {
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i) fields << q.text(i);
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Every table except the given ones, rows sorted, with the table's definition.
QStringList DumpExcept(const QStringList& skipped) {
    // Each kept table contributes its "name|sql" line, so a changed definition shows, followed by
    // its rows prefixed with the table name.
    QStringList out;
    for (const QString& t : Rows(QStringLiteral(
             "Select name, sql from sqlite_master where type = 'table' order by name"))) {
        const QString name = t.section(QLatin1Char('|'), 0, 0);
        // The comparison ignores case, as SQLite table names do. Callers write "version" and
        // "Taux" in whatever case.
        if (skipped.contains(name, Qt::CaseInsensitive)) continue;
        out << t;
        QStringList rows = Rows(QStringLiteral("Select * from ") + name);
        // Sorted, because "Select *" gives no order and the dumps taken before and after must line
        // up.
        rows.sort();
        for (const QString& r : rows) out << name + QStringLiteral(": ") + r;
    }
    return out;
}

// Tables with their columns and types, indexes with their table and columns, by name.
QStringList Schema() {
    // Compares structure, not creation text. An upgraded table altered by ALTER TABLE has
    // different stored SQL from a freshly created one, yet the same columns and types. Names
    // starting with sqlite_ (internal autoindexes and sequences) are left out.
    QStringList out;
    for (const QString& t : Rows(QStringLiteral(
             "Select type, name, tbl_name from sqlite_master where name not like 'sqlite_%' "
             "order by type, name"))) {
        const QStringList f = t.split(QLatin1Char('|'));
        const QString columns =
            f[0] == QLatin1String("table")
                ? Rows(QStringLiteral("Select name, upper(type) from pragma_table_info('%1')")
                           .arg(f[1]))
                      .join(QLatin1Char(','))
                : Rows(QStringLiteral("Select name from pragma_index_info('%1')").arg(f[1]))
                      .join(QLatin1Char(','));
        // One line per object: type, name and owning table, then a no-break space, a colon and the
        // columns. For example: "index Devis_Num Devis : …".
        out << f.join(QLatin1Char(' ')) + QStringLiteral("\u00a0: ") + columns;
    }
    return out;
}

// Ordered by key, so list position matches key wherever keys are contiguous, as they are from 0
// upward in these fixtures.
QStringList TauxRows() {
    return Rows(QStringLiteral(
        "Select Cle_Taux, Nom_Taux, Pourcent_Taux, Montant_Taux from Taux order by Cle_Taux"));
}

// A single rate row, or an empty string when the key does not exist.
QString TauxRow(int key) {
    return Rows(QStringLiteral("Select Cle_Taux, Nom_Taux, Pourcent_Taux, Montant_Taux from Taux "
                               "where Cle_Taux = %1")
                    .arg(key))
        .value(0);
}

// Labels of one category, in line order.
QStringList NatureLabels(int rubric, int category) {
    return Rows(QStringLiteral(
                    "Select Nom_Nature from Natures where cle_rubrique = %1 and Cle_categorie = %2 "
                    "order by cle_nature")
                    .arg(rubric)
                    .arg(category));
}

// The first column of the first row as an integer, meant for "Select count(*)" queries.
int Count(const QString& sql) {
    Query q(sql);
    q.open();
    return q.integer(0);
}

// The old table of OldTaux after every step, worked out by hand from the statements.
const QStringList UpgradedTaux = {
    QStringLiteral("0|Plafond annuel de la sécurité sociale||39732"),
    QStringLiteral("1|SMIC Horaire au 1 er Janvier||9.88"),
    QStringLiteral("2|Plafond Retraite RSI||37846"),
    QStringLiteral("3|Allocations familiales, revenus < 110% du PASS|0|0"),
    QStringLiteral("4|Indemnités Journalières (dans la limite de 5 plafonds)|0.85|104"),
    QStringLiteral("5|Cotisations Maladie sur la totalité du bénéfice souhaité|6.35|105"),
    QStringLiteral("6|Assurance vieillesse sur le plafond sécurité sociale|17.75|106"),
    QStringLiteral("7|Assurance vieillesse au-delà du plafond sécurité sociale|0.6|0"),
    QStringLiteral("8|Assurance invalidité décés sur le plafond de la sécurité sociale|1.3|107"),
    QStringLiteral("9|Régime complémentaire sur plafond RSI|7|"),
    QStringLiteral("10|Régime complémentaire sur 4 fois le plafond sécurité sociale|8|108"),
    QStringLiteral("11|CSG Déductible|6.8|109"),
    QStringLiteral("12|CSG Non Déductible|2.4|110"),
    QStringLiteral("13|RDS Non Déductible|0.5|111"),
    QStringLiteral("15|Contrat Madelin retraite||2400"),
    QStringLiteral("16|Prévoyance Madelin||1200"),
    QStringLiteral("17|Mutuelle Madelin||800"),
    QStringLiteral("18|Perte d'emploi Madelin||300"),
    QStringLiteral("30|Cotisations du conjoint||900"),
    QStringLiteral("31|Retraite du conjoint||650"),
};

}  // namespace

// Each slot sets up its own TempAppData and fixture, so the slots do not depend on one another's
// data. The `_data` slots feed rows to the slot of the same name.
class TestUpgrades : public QObject {
    Q_OBJECT
private slots:
    void skeletonIsCurrentWithTheRowsEveryProjectNeeds();
    void skeletonNatureLines();
    void answeringNoLeavesTheProjectAsItWas();
    void versionZeroTakesThreePasses();
    void versionOneAddsPurchaseValueOnlyWithSupplies_data();
    void versionOneAddsPurchaseValueOnlyWithSupplies();
    void versionTwoReachesTheCurrentOneInOnePass();
    void sixteenTakesItsStepInOneTransaction();
    void seventeenAddsTheInvoicesInOneTransaction_data();
    void seventeenAddsTheInvoicesInOneTransaction();
    void quoteQueriesUseTheirIndex_data();
    void quoteQueriesUseTheirIndex();
    void failingStatementUndoesItsStepOnly();
    void versionFifteenKeepsTheOriginalRules();
    void currentOrNewerVersionIsLeftAlone_data();
    void currentOrNewerVersionIsLeftAlone();
    void mainWindowUpgradesTheProjectItOpens();
    void newerProjectIsRefused();
    void readOnlyFifteenShowsItsQuotes();
};

// A fresh project must already be at the current version and hold the fixed rows that the upgrade
// steps reproduce for older projects.
void TestUpgrades::skeletonIsCurrentWithTheRowsEveryProjectNeeds() {
    TempAppData app;
    app.openNewProject();
    // The version read by GetVersionClient must equal the single row of the version table.
    QCOMPARE(GetVersionClient(), CurrentDataVersion);
    QCOMPARE(Rows(QStringLiteral("Select Version from version")),
             QStringList{QString::number(CurrentDataVersion)});
    QCOMPARE(Rows(QStringLiteral(
                 "Select cle_rubrique, Total_Rubrique, Memo_Rubrique from Rubriques order by 1")),
             (QStringList{QStringLiteral("1|0|"), QStringLiteral("2|0|")}));
    // Temps is read by position: key, caption, count, unit.
    QCOMPARE(
        Rows(QStringLiteral("Select * from Temps")),
        (QStringList{
            QStringLiteral("1|Nombre de semaines de l'année|52|SEMAINES"),
            QStringLiteral("2|Nombre de semaines prises pour les vacances|5|SEMAINES"),
            QStringLiteral("3|Nombre de semaines travaillées|47|SEMAINES"),
            QStringLiteral("4|Nombre de jours pouvant être travaillés dans la semaine|5|JOURS"),
            QStringLiteral("5|Nombre de jours pouvant être travaillés dans l'année|235|JOURS"),
            QStringLiteral("6|Nombre de jours fériés et ponts dans l'année|10|JOURS"),
            QStringLiteral("7|Nombre de jours improductifs et de formation dans l'année|25|JOURS"),
            QStringLiteral("8|Nombre de jours productifs dans l'année|200|JOURS"),
            QStringLiteral("9|Nombre d'heures par jour|7|HEURES"),
            QStringLiteral("10|Nombre d'heures productives dans l'année|1400|HEURES"),
        }));
    // Total_Temps holds exactly keys 1 to 4.
    QCOMPARE(Rows(QStringLiteral("Select cle_temps from Total_Temps order by 1")),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                          QStringLiteral("4")}));
    // The shipped rates. Only keys 0 to 2 carry amounts, key 14 is the rule-set line, and the
    // Madelin and spouse lists have one line each, at 15 and 30.
    QCOMPARE(
        TauxRows(),
        (QStringList{
            QStringLiteral("0|Plafond annuel de la sécurité sociale|0|39732"),
            QStringLiteral("1|SMIC Horaire au 1 er Janvier|0|9.88"),
            QStringLiteral("2|Plafond Retraite RSI|0|37846"),
            QStringLiteral("3|Allocations familiales, revenus < 110% PASS|0|0"),
            QStringLiteral("4|Indemnités Journalières (dans la limite de 5 plafonds)|0.85|0"),
            QStringLiteral("5|Cotisations Maladies sur Revenus < 40% PASS|0|0"),
            QStringLiteral("6|Assurance vieillesse sur le plafond sécurité sociale|17.75|0"),
            QStringLiteral("7|Assurance vieillesse au-delà du plafond sécurité sociale|0.6|0"),
            QStringLiteral(
                "8|Assurance invalidité décés sur le plafond de la sécurité sociale|1.3|0"),
            QStringLiteral("9|Régime complémentaire sur plafond RSI|7|0"),
            QStringLiteral("10|Régime complémentaire sur 4 fois le plafond sécurité sociale|8|0"),
            QStringLiteral("11|CSG Déductible|6.8|0"),
            QStringLiteral("12|CSG Non Déductible|2.4|0"),
            QStringLiteral("13|RDS Non Déductible|0.5|0"),
            QStringLiteral("14|Cotisations et contributions sociales, règles 2026||0"),
            QStringLiteral("15|Contrat Madelin retraite||0"),
            QStringLiteral("30|Cotisations du conjoint||0"),
        }));
    // Two coefficients: (0, 0) at 0 and the margin (1, 2) at 11.11.
    QCOMPARE(Rows(QStringLiteral("Select Cas, Cle_Coeff, Valeur from Coefficient order by 1, 2")),
             (QStringList{QStringLiteral("0|0|0"), QStringLiteral("1|2|11.11")}));
    QCOMPARE(
        Rows(QStringLiteral(
            "Select cle_rubrique, cle_categorie, nom_categorie from Categories order by 1, 2")),
        (QStringList{
            QStringLiteral("1|1|Maison"),
            QStringLiteral("1|2|Voiture"),
            QStringLiteral("1|3|Enfants"),
            QStringLiteral("1|4|Madame"),
            QStringLiteral("1|5|Monsieur"),
            QStringLiteral("1|6|Famille"),
            QStringLiteral("1|7|Animaux"),
            QStringLiteral("1|8|Divers"),
            QStringLiteral("1|9|A déduire"),
            QStringLiteral("2|1|Locaux"),
            QStringLiteral("2|2|Véhicules"),
            QStringLiteral("2|3|Missions"),
            QStringLiteral("2|4|Amort."),
            QStringLiteral("2|5|Assurances"),
            QStringLiteral("2|6|Autres"),
            QStringLiteral("2|7|Divers"),
        }));
    // The parametre table exists but holds no rows.
    QCOMPARE(Count(QStringLiteral("Select count(*) from parametre")), 0);
    // New projects compute their contributions with the rules of the year, at the model's figures.
    QCOMPARE(Rows(QStringLiteral("Select Jeu from Regles_Cotisations")),
             QStringList{QStringLiteral("2026")});
    QCOMPARE(Count(QStringLiteral("Select count(*) from Chiffres_Cotisations")), 0);
}

// For every category of both rubrics, line keys must run 1, 2, … with no gaps. There must be
// between 1 and 17 lines, labels must be non-blank and at most 30 characters, and no amount may be
// filled in.
void TestUpgrades::skeletonNatureLines() {
    TempAppData app;
    app.openNewProject();
    for (int rubric = 1; rubric <= 2; ++rubric) {
        // The category counts match the Categories rows checked in the previous test: 9 in rubric
        // 1 and 7 in rubric 2.
        const int categories = rubric == 1 ? 9 : 7;
        for (int c = 1; c <= categories; ++c) {
            const QString where =
                QStringLiteral(" from Natures where cle_rubrique = %1 and Cle_categorie = %2")
                    .arg(rubric)
                    .arg(c);
            const QStringList keys =
                Rows(QStringLiteral("Select cle_nature") + where + QStringLiteral(" order by 1"));
            QVERIFY2(!keys.isEmpty() && keys.size() <= 17, qPrintable(where));
            // Key k must equal k + 1, so a gap, a duplicate or a start other than 1 fails. For
            // example, keys 1, 2, 4 fail at the third line.
            for (int k = 0; k < keys.size(); ++k) QCOMPARE(keys[k], QString::number(k + 1));
            for (const QString& label : NatureLabels(rubric, c))
                QVERIFY2(!label.trimmed().isEmpty() && label.size() <= 30, qPrintable(label));
            // Every amount column and the total must be NULL. A new project starts empty.
            QCOMPARE(
                Count(
                    QStringLiteral("Select count(*)") + where +
                    QStringLiteral(
                        " and (Montant_M is not null or Montant_B is not null or Montant_T is not "
                        "null or Montant_S is not null or Montant_A is not null or Total_Nature "
                        "is not null)")),
                0);
        }
    }
    // Laid out as an older project holds them once upgraded.
    QCOMPARE(NatureLabels(1, 6).value(8), QStringLiteral("Pension alimentaire versée"));
    // No estimated line: the known-amount shortcut appends its own at the end of Divers.
    QCOMPARE(NatureLabels(1, 8).value(0), QStringLiteral("Impôt sur les revenus"));
    // No label anywhere may match ESTIME once folded by the SQL function the query calls.
    QCOMPARE(Count(QStringLiteral(
                 "Select count(*) from Natures where velmo_fold(Nom_Nature) like '%ESTIME%'")),
             0);
    QCOMPARE(
        NatureLabels(1, 9),
        (QStringList{QStringLiteral("Salaire du conjoint"), QStringLiteral("Loyers encaissés"),
                     QStringLiteral("Dividendes encaissés"), QStringLiteral("Prestations sociales"),
                     QStringLiteral("Pensions percues"), QStringLiteral("Rentes"),
                     QStringLiteral("Aides"), QStringLiteral("Autres revenus")}));
    QCOMPARE(NatureLabels(2, 6).size(), 15);
}

// Declining must leave the file byte for byte as it was, and nothing may record the refusal: the
// next call asks again.
void TestUpgrades::answeringNoLeavesTheProjectAsItWas() {
    TempAppData app;
    DialogRecorder dialogs;
    const QString file = OpenFixture(OldProject(0));
    const QByteArray before = FileBytes(file);
    // The fixture has no version table, so its version reads as 0.
    QCOMPARE(GetVersionClient(), 0);

    MiseAJour(AskUser);
    QCOMPARE(dialogs.shown.size(), 1);
    // The prompt is a warning question, the kind AskYesNoWarning shows.
    QCOMPARE(dialogs.shown[0].first, Dialogs::Kind::WarningQuestion);
    QCOMPARE(dialogs.shown[0].second, Question);
    QCOMPARE(FileBytes(file), before);

    // A second pass asks again, making two recorded dialogs, and still changes nothing.
    MiseAJour(AskUser);
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(FileBytes(file), before);
}

// From version 0 each call runs one step only. The question is asked on the first call alone, and
// three calls reach the current version.
void TestUpgrades::versionZeroTakesThreePasses() {
    TempAppData app;
    DialogRecorder dialogs;
    OpenFixture(OldProject(0));
    // A snapshot of every table except Taux, to prove that the first step touches nothing else.
    const QStringList othersBefore = DumpExcept({QStringLiteral("Taux")});
    QStringList taux = TauxRows();

    dialogs.setNextAnswer(Dialogs::Answer::Yes);
    MiseAJour(AskUser);
    QCOMPARE(dialogs.shown.size(), 1);
    // After the first Yes, the stored version is 1, not the current one.
    QCOMPARE(Rows(QStringLiteral("Select Version from version")), QStringList{QStringLiteral("1")});
    // The four rate changes of the first step, and nothing else.
    taux[1] = QStringLiteral("1|SMIC Horaire au 1 er Janvier||32184");
    taux[5] = QStringLiteral("5|Cotisations maladie|6.6|105");
    taux[6] = QStringLiteral("6|Assurance vieillesse sur le plafond sécurité sociale|16.65|106");
    taux[7] = QStringLiteral(
        "7|Assurance invalidité décés sur le plafond de la sécurité sociale|1.7|107");
    QCOMPARE(TauxRows(), taux);
    // The version table is left out as well, since its row now reads 1.
    QCOMPARE(DumpExcept({QStringLiteral("Taux"), QStringLiteral("version")}), othersBefore);

    // The second call moves 1 to 2 without asking (the dialog count stays 1) and leaves the rates
    // alone.
    MiseAJour(AskUser);
    QCOMPARE(GetVersionClient(), 2);
    QCOMPARE(TauxRows(), taux);

    // The third call runs every remaining step in one pass and ends at UpgradedTaux.
    MiseAJour(AskUser);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(GetVersionClient(), CurrentDataVersion);
    QCOMPARE(TauxRows(), UpgradedTaux);
    // The margin coefficient removed by WithoutMargin is back at 11.11.
    QCOMPARE(Rows(QStringLiteral("Select Valeur from Coefficient where Cas = 1 and Cle_Coeff = 2")),
             QStringList{QStringLiteral("11.11")});
}

// The supplies text is spliced into SQL as is, so "NULL" stores a NULL and an empty string inserts
// no row at all.
void TestUpgrades::versionOneAddsPurchaseValueOnlyWithSupplies_data() {
    QTest::addColumn<QString>("supplies");  // row (3, 1) to add; empty: no row
    QTest::addColumn<bool>("added");
    QTest::newRow("no supplies row") << QString() << false;
    QTest::newRow("supplies 0") << QStringLiteral("0") << false;
    QTest::newRow("supplies empty") << QStringLiteral("NULL") << false;
    QTest::newRow("supplies 4500") << QStringLiteral("4500") << true;
    QTest::newRow("supplies 0.5") << QStringLiteral("0.5") << true;
}

// The step from 1 to 2 adds the purchase value coefficient (3, 6) at 1, but only when the supplies
// coefficient (3, 1) exists, is not NULL and is not 0. For example, 0.5 adds it and 0 does not.
void TestUpgrades::versionOneAddsPurchaseValueOnlyWithSupplies() {
    QFETCH(QString, supplies);
    QFETCH(bool, added);
    TempAppData app;
    DialogRecorder dialogs;
    QStringList changes = OldProject(1);
    if (!supplies.isEmpty())
        changes << QStringLiteral(
                       "Insert into Coefficient (Cas, Cle_Coeff, Valeur) values (3, 1, %1)")
                       .arg(supplies);
    OpenFixture(changes);
    const QStringList taux = TauxRows();

    // From version 1 no question is asked. Only a version 0 project is asked. One call stops at 2.
    MiseAJour(AskUser);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(GetVersionClient(), 2);
    QCOMPARE(Rows(QStringLiteral("Select Valeur from Coefficient where Cas = 3 and Cle_Coeff = 6")),
             added ? QStringList{QStringLiteral("1")} : QStringList());
    // This step changes no rates.
    QCOMPARE(TauxRows(), taux);
}

// Captures a new project's nature lines and rates as the reference, then checks that a version 2
// project reaches the same layout in one silent pass.
void TestUpgrades::versionTwoReachesTheCurrentOneInOnePass() {
    TempAppData app;
    DialogRecorder dialogs;
    app.openNewProject(QStringLiteral("NEUF"));
    const QStringList skeletonNatures =
        Rows(QStringLiteral("Select cle_rubrique, Cle_categorie, cle_nature, Nom_Nature from "
                            "Natures order by 1, 2, 3"));
    const QStringList skeletonTaux = TauxRows();
    // The shared database must be let go before OpenFixture points it at another file.
    ProjectDatabase().disconnect();
    OpenFixture(OldProject(2));

    MiseAJour(AskUser);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(Rows(QStringLiteral("Select Version from version")),
             QStringList{QString::number(CurrentDataVersion)});
    QCOMPARE(TauxRows(), UpgradedTaux);
    QCOMPARE(Rows(QStringLiteral("Select Valeur from Coefficient where Cas = 1 and Cle_Coeff = 2")),
             QStringList{QStringLiteral("11.11")});
    QCOMPARE(Count(QStringLiteral("Select count(*) from parametre")), 0);

    // The "A déduire" category that OldNatures deleted is recreated.
    QCOMPARE(
        Rows(QStringLiteral(
            "Select nom_categorie from Categories where cle_rubrique = 1 and cle_categorie = 9")),
        QStringList{QStringLiteral("A déduire")});
    // The line OldNatures moved to Divers 1 returns to Famille 9 with its amounts of 1200.
    QCOMPARE(Rows(QStringLiteral(
                 "Select Nom_Nature, Montant_A, Total_Nature from Natures where cle_rubrique = 1 "
                 "and Cle_categorie = 6 and cle_nature = 9")),
             QStringList{QStringLiteral("Pension alimentaire versée|1200|1200")});
    // Divers 1 becomes the tax line with no total, and the estimated profit that sat at Divers 4
    // lands at Divers 2 in capitals, keeping its 35000.
    QCOMPARE(Rows(QStringLiteral(
                 "Select cle_nature, Nom_Nature, Total_Nature from Natures where cle_rubrique = 1 "
                 "and Cle_categorie = 8 and cle_nature <= 2 order by 1")),
             (QStringList{QStringLiteral("1|Impôt sur les revenus|"),
                          QStringLiteral("2|BENEFICE ESTIME|35000")}));
    // Former Divers 2 becomes A déduire 1 with its 1500 monthly and 18000 total. The other seven
    // lines are new and empty.
    QCOMPARE(
        Rows(QStringLiteral("Select cle_nature, Nom_Nature, Montant_M, Total_Nature from Natures "
                            "where cle_rubrique = 1 and Cle_categorie = 9 order by 1")),
        (QStringList{QStringLiteral("1|Salaire du conjoint|1500|18000"),
                     QStringLiteral("2|Loyers encaissés||"),
                     QStringLiteral("3|Dividendes encaissés||"),
                     QStringLiteral("4|Prestations sociales||"),
                     QStringLiteral("5|Pensions percues||"), QStringLiteral("6|Rentes||"),
                     QStringLiteral("7|Aides||"), QStringLiteral("8|Autres revenus||")}));

    // An old project ends up laid out as a new one, but for its estimated line (Divers 2): same
    // lines, same keys, same base rates.
    QStringList expectedNatures;
    // Builds the expected layout from the skeleton. Divers lines from key 2 up move one key higher
    // to make room for the estimated line, so skeleton 1|8|2 is expected as 1|8|3.
    for (const QString& row : skeletonNatures) {
        QStringList f = row.split(QLatin1Char('|'));
        if (f[0] == QLatin1String("1") && f[1] == QLatin1String("8") && f[2].toInt() >= 2)
            f[2] = QString::number(f[2].toInt() + 1);
        expectedNatures << f.join(QLatin1Char('|'));
    }
    expectedNatures << QStringLiteral("1|8|2|BENEFICE ESTIME");
    // Sorts numerically on rubric, category and key, as SQL "order by" does on integers. A text
    // sort would put key 10 before key 2. The comparator returns false for equal keys, which keeps
    // the ordering strict.
    std::sort(expectedNatures.begin(), expectedNatures.end(),
              [](const QString& a, const QString& b) {
                  const QStringList x = a.split(QLatin1Char('|')), y = b.split(QLatin1Char('|'));
                  for (int i = 0; i < 3; ++i)
                      if (x[i].toInt() != y[i].toInt()) return x[i].toInt() < y[i].toInt();
                  return false;
              });
    QCOMPARE(Rows(QStringLiteral(
                 "Select cle_rubrique, Cle_categorie, cle_nature, Nom_Nature from Natures "
                 "order by 1, 2, 3")),
             expectedNatures);
    const QStringList upgraded = TauxRows();
    // Compares keys 0 to 13 position by position, which works because both lists hold those keys
    // contiguously from 0. Keys 3 and 5 are checked for key only. Keys 0 to 2 are checked for
    // label and amount. The rest are checked for label, and for percentage except at 12 and 13.
    for (int key = 0; key <= 13; ++key) {
        const QStringList mine = upgraded[key].split(QLatin1Char('|'));
        const QStringList shipped = skeletonTaux[key].split(QLatin1Char('|'));
        QCOMPARE(mine[0], shipped[0]);
        if (key == 3 || key == 5) continue;  // rate and label belong to the computation
        QCOMPARE(mine[1], shipped[1]);
        if (key <= 2)
            QCOMPARE(mine[3], shipped[3]);
        else if (key != 12 && key != 13)
            QCOMPARE(mine[2], shipped[2]);
    }

    // The pass must end with no open transaction and no rollback journal beside the file, the
    // journal SQLite keeps while a transaction is unfinished.
    QVERIFY(!ProjectDatabase().inTransaction());
    QVERIFY(!QFile::exists(ProjectFolder() + QStringLiteral("Velmo.abs-journal")));
}

// A project as version 16 left it, with its quotes: one silent step, one commit, every quote kept,
// and the schema of a new project.
void TestUpgrades::sixteenTakesItsStepInOneTransaction() {
    TempAppData app;
    DialogRecorder dialogs;
    OpenFixture(OldProject(16) +
                QStringList{
                    QStringLiteral("Insert into Devis (num, Nom, prenom, cas, txtva, margeben, "
                                   "txhorairefact, coeffFour, margeST, Memo) values (1, 'MARTIN', "
                                   "'Jean', 3, 20, 25, 40, 1.5, 10, 'Accès par la cour')"),
                    QStringLiteral("Insert into Detail_Devis values (1, 1, 1, 'Receveur', 1000, "
                                   "1200)"),
                    QStringLiteral("Insert into Detail_Devis values (1, 4, 1, 'Pose', 11, 440)"),
                });
    // The quote as stored before the upgrade: one header row and its two lines, in category order.
    const QStringList quotes = Rows(QStringLiteral("Select * from Devis")) +
                               Rows(QStringLiteral("Select * from Detail_Devis order by 2"));
    const QStringList taux = TauxRows();
    // Counts commits from here on. The expectation is one commit per step from 16 to the current
    // version.
    DiskCounter counter;
    MiseAJour(AskUser);
    QCOMPARE(counter.commits(), long(CurrentDataVersion - 16));  // one a step
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(GetVersionClient(), CurrentDataVersion);
    QCOMPARE(TauxRows(), taux);
    // Only the columns that existed at version 16 are read back, so the columns added since do not
    // break the comparison.
    QCOMPARE(Rows(QStringLiteral("Select num, Nom, prenom, cas, txtva, margeben, txhorairefact, "
                                 "coeffFour, margeST, Memo from Devis")) +
                 Rows(QStringLiteral("Select Num, Categorie, Ordre, Libelle, Debourse, PV from "
                                     "Detail_Devis order by 2")),
             quotes);
    // Not issued, no client address, no quantity: as a quote typed before.
    QCOMPARE(Rows(QStringLiteral("Select count(*) from Devis where Reference is null and Adresse "
                                 "is null")),
             QStringList{QStringLiteral("1")});
    // Both old lines have a NULL quantity after the new column is added.
    QCOMPARE(Rows(QStringLiteral("Select count(*) from Detail_Devis where Quantite is null")),
             QStringList{QStringLiteral("2")});
    QCOMPARE(Rows(QStringLiteral("Select count(*) from Emission_Devis")),
             QStringList{QStringLiteral("0")});
    QVERIFY(!QFile::exists(ProjectFolder() + QStringLiteral("Velmo.abs-journal")));
    // The upgraded schema is taken first, then compared with that of a new project, which must be
    // opened separately after disconnecting.
    const QStringList upgraded = Schema();
    ProjectDatabase().disconnect();
    app.openNewProject(QStringLiteral("NEUF"));
    QCOMPARE(upgraded, Schema());
}

void TestUpgrades::seventeenAddsTheInvoicesInOneTransaction_data() {
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("new project") << false;
    QTest::newRow("upgraded from 17") << true;
}

// A project as version 17 left it gets the invoice tables in one silent step, the schema of a new
// project, and the same refusals: an issued invoice, its lines and its deductions never change,
// whatever writes to them; a draft does.
void TestUpgrades::seventeenAddsTheInvoicesInOneTransaction() {
    // The "new project" row opens the plain skeleton, already current, so the same refusals are
    // checked on a project that never went through the upgrade.
    QFETCH(bool, upgraded);
    TempAppData app;
    DialogRecorder dialogs;
    app.openNewProject(QStringLiteral("NEUF"));
    const QStringList newSchema = Schema();
    ProjectDatabase().disconnect();
    if (upgraded) {
        OpenFixture(OldProject(17));
        QCOMPARE(GetVersionClient(), 17);
        DiskCounter counter;
        MiseAJour(AskUser);
        // The step from 17 to 18 commits exactly once and asks nothing.
        QCOMPARE(counter.commits(), 1L);
        QVERIFY(dialogs.shown.isEmpty());
    } else {
        OpenFixture({});
    }
    QCOMPARE(GetVersionClient(), CurrentDataVersion);
    QCOMPARE(Schema(), newSchema);
    // These writes must all succeed. Invoice 1 is created already numbered. Draft 2 gets a line
    // and a deduction, then is numbered. Draft 3 is edited and then deleted line and header.
    for (const char* sql :
         {"Insert into Facture (Id, Nature, Numero, Sequence) values (1, 2, 'F2026-0001', 1)",
          "Insert into Facture (Id, Nature) values (2, 3)",
          "Insert into Ligne_Facture (Facture, Ordre, Libelle) values (2, 1, 'Pose')",
          "Insert into Acompte_Deduit (Facture, Acompte, Numero) values (2, 1, 'F2026-0001')",
          "Update Facture set Numero = 'F2026-0002', Sequence = 2 where Id = 2",
          "Insert into Facture (Id, Nature) values (3, 1)",
          "Insert into Ligne_Facture (Facture, Ordre, Libelle) values (3, 1, 'Pose')",
          "Update Ligne_Facture set Libelle = 'Dépose' where Facture = 3",
          "Delete from Ligne_Facture where Facture = 3", "Delete from Facture where Id = 3"})
        Query(QString::fromUtf8(sql)).exec();
    // The start of the refusal message that every blocked write must carry.
    const QString refused = QStringLiteral("Une facture émise ne se ");
    // Every statement touches an issued invoice, its lines or its deductions, including moving a
    // line away from one and clearing every number. Each must throw DatabaseError. If it runs,
    // QFAIL reports the statement itself.
    for (const char* sql :
         {"Update Facture set Total_TTC = 0 where Id = 2", "Update Facture set Numero = null",
          "Delete from Facture where Id = 1", "Delete from Facture",
          "Insert into Ligne_Facture (Facture, Ordre, Libelle) values (1, 1, 'Ajout')",
          "Update Ligne_Facture set Libelle = 'Autre'",
          "Update Ligne_Facture set Facture = 3 where Facture = 2",
          "Delete from Ligne_Facture where Facture = 2",
          "Insert into Acompte_Deduit (Facture, Acompte) values (2, 1)",
          "Update Acompte_Deduit set Montant = 0", "Delete from Acompte_Deduit"}) {
        try {
            Query(QString::fromUtf8(sql)).exec();
            QFAIL(sql);
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains(refused), qPrintable(e.message()));
        }
    }
    // Only the two issued invoices remain with their numbers, along with invoice 2's single line
    // and deduction. Draft 3 left nothing.
    QCOMPARE(Rows(QStringLiteral("Select Id, Numero from Facture order by Id")),
             (QStringList{QStringLiteral("1|F2026-0001"), QStringLiteral("2|F2026-0002")}));
    QCOMPARE(Count(QStringLiteral("Select count(*) from Ligne_Facture")), 1);
    QCOMPARE(Count(QStringLiteral("Select count(*) from Acompte_Deduit")), 1);
}

void TestUpgrades::quoteQueriesUseTheirIndex_data() {
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("new project") << false;
    QTest::newRow("upgraded from 16") << true;
}

// Reading a quote goes to its lines, not through the lines of every quote.
void TestUpgrades::quoteQueriesUseTheirIndex() {
    // Both rows must plan every quote read through an index, on a new project and on one upgraded
    // from 16.
    QFETCH(bool, upgraded);
    TempAppData app;
    DialogRecorder dialogs;
    if (upgraded) {
        OpenFixture(OldProject(16));
        MiseAJour(AskUser);
    } else {
        app.openNewProject();
    }
    for (const char* sql :
         {"Select Ordre, Libelle, Debourse, PV from Detail_Devis where Num = 3 and Categorie = 1 "
          "order by Ordre",
          "Select Categorie, Sum(PV) from Detail_Devis where Num = 3 group by Categorie",
          "Select * from Devis where Num = 3"}) {
        // The plan rows are joined by ';' so that one containment check covers every step of the
        // plan.
        const QString plan =
            Rows(QStringLiteral("Explain query plan ") + QString::fromLatin1(sql)).join(';');
        QVERIFY2(plan.contains(QStringLiteral("USING INDEX")) ||
                     plan.contains(QStringLiteral("USING COVERING INDEX")),
                 qPrintable(QString::fromLatin1(sql) + QStringLiteral("\u00a0: ") + plan));
    }
}

void TestUpgrades::failingStatementUndoesItsStepOnly() {
    TempAppData app;
    DialogRecorder dialogs;
    // At version 4 the table parametre must not exist yet: creating it again fails.
    QStringList changes = OldTaux + OldNatures + AtVersion(4) + Before17;
    OpenFixture(changes);

    try {
        MiseAJour(AskUser);
        // Reached only if the pass completed, which the leftover table should prevent.
        QFAIL("the second statement of step 5 must fail");
    } catch (const DatabaseError& e) {
        // The error carries SQLite's own text and names the step's target version, 5.
        QVERIFY2(e.message().contains(QStringLiteral("table parametre already exists")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("version 5")), qPrintable(e.message()));
    }
    // Step 4 stays, step 5 left nothing, its version write included.
    QCOMPARE(GetVersionClient(), 5);
    // Step 4's results: key 3 is the retirement ceiling at 33775, and the Madelin line moved from
    // 13 to 15.
    QCOMPARE(TauxRow(3), QStringLiteral("3|Plafond Retraite RSI||33775"));
    QCOMPARE(TauxRow(15), QStringLiteral("15|Contrat Madelin retraite||2400"));
    QVERIFY(!ProjectDatabase().inTransaction());
    QVERIFY(!QFile::exists(ProjectFolder() + QStringLiteral("Velmo.abs-journal")));

    // The next pass starts from the version stored, without replaying step 4.
    Query(QStringLiteral("Drop table parametre")).exec();
    MiseAJour(AskUser);
    QCOMPARE(GetVersionClient(), CurrentDataVersion);
    QCOMPARE(TauxRows(), UpgradedTaux);
    // No question, since the project is no longer at version 0.
    QVERIFY(dialogs.shown.isEmpty());
}

// A project made before the rule sets keeps its contributions, on the original rules, and ends
// with the schema of a new project.
void TestUpgrades::versionFifteenKeepsTheOriginalRules() {
    // Built from the skeleton rather than OldProject. It is given version 15 without the rule-set
    // tables and without the rate line at key 14, a total of 30000, and a Madelin amount of 2000.
    TempAppData app;
    DialogRecorder dialogs;
    app.openNewProject(QStringLiteral("NEUF"));
    const QStringList newSchema = Schema();
    ProjectDatabase().disconnect();
    OpenFixture(AtVersion(15) + Before17 +
                QStringList{
                    QStringLiteral("Delete from Taux where Cle_Taux = 14"),
                    QStringLiteral("Update Rubriques set Total_Rubrique = 30000 where "
                                   "cle_rubrique = 1"),
                    QStringLiteral("Update Taux set Montant_Taux = 2000 where Cle_Taux = 15"),
                });
    // With no stored rule set, the project computes with the original rules.
    QCOMPARE(ProjectRuleSet(), RuleSet::Original);
    // Computes once before upgrading to get the reference rates and total for 30000.
    ComputeContributions(30000);
    const QStringList taux = TauxRows();
    const qint64 total = QueryContributionsTotal();
    // The quote and invoice tables take their own steps: they are looked at there.
    const QStringList quoteTables = {
        QStringLiteral("Devis"),          QStringLiteral("Detail_Devis"),
        QStringLiteral("Emission_Devis"), QStringLiteral("Facture"),
        QStringLiteral("Ligne_Facture"),  QStringLiteral("Acompte_Deduit"),
        QStringLiteral("Paiement")};
    // Everything else, for comparison after the upgrade. The quote and invoice tables are left out
    // because their steps add columns and tables.
    const QStringList others =
        DumpExcept(QStringList{QStringLiteral("Taux"), QStringLiteral("version")} + quoteTables);

    MiseAJour(AskUser);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(GetVersionClient(), CurrentDataVersion);
    // The upgrade stores rule set "0", which reads back as Original, and no figures.
    QCOMPARE(Rows(QStringLiteral("Select Jeu from Regles_Cotisations")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(Count(QStringLiteral("Select count(*) from Chiffres_Cotisations")), 0);
    QCOMPARE(ProjectRuleSet(), RuleSet::Original);
    QCOMPARE(TauxRows(), taux);
    // The new rule tables are left out as well, since they did not exist in the snapshot.
    QCOMPARE(DumpExcept(QStringList{QStringLiteral("Taux"), QStringLiteral("version"),
                                    QStringLiteral("Regles_Cotisations"),
                                    QStringLiteral("Chiffres_Cotisations")} +
                        quoteTables),
             others);
    // Recomputing after the upgrade gives the same rates and the same total as before.
    ComputeContributions(30000);
    QCOMPARE(TauxRows(), taux);
    QCOMPARE(QueryContributionsTotal(), total);
    QCOMPARE(Schema(), newSchema);
    QVERIFY(!ProjectDatabase().inTransaction());
}

void TestUpgrades::currentOrNewerVersionIsLeftAlone_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("current") << CurrentDataVersion;
    QTest::newRow("newer") << CurrentDataVersion + 1;
}

// A project already at, or past, the current version gets no question and no write. Its version
// and bytes stay the same.
void TestUpgrades::currentOrNewerVersionIsLeftAlone() {
    QFETCH(int, version);
    TempAppData app;
    DialogRecorder dialogs;
    const QString file = OpenFixture(AtVersion(version));
    const QByteArray before = FileBytes(file);
    MiseAJour(AskUser);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(GetVersionClient(), version);
    QCOMPARE(FileBytes(file), before);
}

// What the user sees: the main window opens an old project at start-up, asks once, upgrades a
// pass per opening, and a failing step is reported without refreshing the amounts.
void TestUpgrades::mainWindowUpgradesTheProjectItOpens() {
    TempAppData app;
    DialogRecorder dialogs;
    const QString file = OpenFixture(OldProject(0));
    // Disconnected so that the main window opens the project itself from the setting written next.
    ProjectDatabase().disconnect();
    WriteSettingText(QStringLiteral("Projet"), QStringLiteral("ProjetEnCours"),
                     QFileInfo(file).absolutePath());
    // Each call builds a fresh main window and runs its start-up under RunGuarded, which turns a
    // thrown error into an error box. It returns the profit label's text, and the window is
    // destroyed when the lambda returns.
    auto open = [] {
        auto w = std::make_unique<Tfrm_Principal>();
        RunGuarded([&] { w->FormCreate(); });  // as the start-up sequence runs it
        return w->findChild<QLabel*>(QStringLiteral("LBL_Benefice"))->text();
    };

    dialogs.setNextAnswer(Dialogs::Answer::Yes);
    // The first opening asks, and on Yes runs one step. It then shows the profit as "0" followed
    // by a no-break space and the euro sign.
    QCOMPARE(open(), QStringLiteral("0\u00A0€"));
    QCOMPARE(dialogs.messages(), QStringList{Question});
    QCOMPARE(GetVersionClient(), 1);
    // Each further opening runs one more pass without asking: 1 to 2, then 2 to current.
    open();
    QCOMPARE(GetVersionClient(), 2);
    open();
    QCOMPARE(GetVersionClient(), CurrentDataVersion);
    QCOMPARE(dialogs.shown.size(), 1);

    // A step that fails: its message in an error box, and no amounts refresh after it.
    Query(QStringLiteral("Update version set Version = 5")).exec();
    ProjectDatabase().disconnect();
    // After the failure the label is left empty: amounts are not refreshed.
    QCOMPARE(open(), QString());
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.last().first, Dialogs::Kind::Error);
    QVERIFY2(dialogs.last().contains(QStringLiteral("table parametre already exists")),
             qPrintable(dialogs.last()));
    // The failed step leaves the version at 5.
    QCOMPARE(GetVersionClient(), 5);
}

// A project written by a later program is not opened: this one would misread or undo its data.
void TestUpgrades::newerProjectIsRefused() {
    TempAppData app;
    DialogRecorder dialogs;
    const QString file = OpenFixture(AtVersion(CurrentDataVersion + 1));
    ProjectDatabase().disconnect();
    const QByteArray before = FileBytes(file);
    // The expected refusal names the project folder, the project's version and the highest version
    // this program reads.
    const QString message =
        QStringLiteral(
            "Le dossier «\u00a0ANCIEN\u00a0» ne peut pas être ouvert\u00a0: il a été enregistré "
            "par une version "
            "plus récente de Velmo (données de version %1, ce programme lit jusqu'à la version "
            "%2). Installez la dernière version de Velmo pour l'ouvrir.")
            .arg(CurrentDataVersion + 1)
            .arg(CurrentDataVersion);
    try {
        // Checking the file alone must refuse it with exactly that message.
        CheckProjectFile(file);
        QFAIL("a newer project was taken");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.message(), message);
    }
    // Loading through the settings refuses too, leaves no project open and writes nothing to the
    // file.
    WriteSettingText(QStringLiteral("Projet"), QStringLiteral("ProjetEnCours"),
                     QFileInfo(file).absolutePath());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, LoadCurrentProject());
    QVERIFY(!ProjectOpen());
    QCOMPARE(FileBytes(file), before);
}

// A read-only project waits at version 15 for a writable copy; its quotes are shown meanwhile.
void TestUpgrades::readOnlyFifteenShowsItsQuotes() {
    TempAppData app;
    DialogRecorder dialogs;
    const QString file = OpenFixture(
        OldProject(15) +
        QStringList{
            QStringLiteral("Insert into Devis (num, Nom, prenom, cas, txtva, margeben, "
                           "txhorairefact, coeffFour, margeST) values (1, 'MARTIN', 'Jean', "
                           "3, 20, 25, 40, 1.5, 10)"),
            QStringLiteral("Insert into Detail_Devis values (1, 1, 1, 'Receveur', 1000, "
                           "1200)")});
    ProjectDatabase().disconnect();
    // Both the file and its folder are made unwritable.
    UnwritableFile locked(file);
    UnwritableFile folder(QFileInfo(file).absolutePath());
    // Skips where the system does not honour these permissions.
    if (!locked.made() || !folder.made()) QSKIP("the system will not make the file read-only");
    WriteSettingText(QStringLiteral("Projet"), QStringLiteral("ProjetEnCours"),
                     QFileInfo(file).absolutePath());
    // The project still loads, read-only, and the upgrade leaves it at 15 without failing.
    QVERIFY(LoadCurrentProject());
    QVERIFY(ProjectDatabase().readOnly());
    MiseAJour(AskUser);
    QCOMPARE(GetVersionClient(), 15);
    // Quotes read from the version 15 tables: the new columns do not exist, and reference and
    // quantity come back empty.
    QCOMPARE(ListQuotes().value(0).nom, QStringLiteral("MARTIN"));
    const QuoteSheet sheet(1);
    QCOMPARE(sheet.header().reference, QString());
    QCOMPARE(sheet.rows()[0].nature, QStringLiteral("Receveur"));
    QCOMPARE(sheet.rows()[0].quantity, QString());
    // Its client's quote previews; issuing it waits for a writable copy.
    QCOMPARE(BuildClientQuote(1).lines.size(), 1);
    // A preview can be built, but issuing throws VelmoError and leaves the version at 15.
    QVERIFY_THROWS_EXCEPTION(VelmoError, IssueClientQuote(1));
    QCOMPARE(GetVersionClient(), 15);
}

VELMO_TEST_MAIN(TestUpgrades)
#include "test_upgrades.moc"
