/*
 * Brings the current project's database, one step at a time, from its stored data version up to
 * CurrentDataVersion. Step n is a list of SQL statements that takes version n to n + 1, and each
 * list also records the new version. FixedStatements holds these lists, except step 1, whose
 * statements depend on the project's own figures. RunStep runs one list inside a transaction and
 * rewraps any database failure with the two version numbers. MiseAJour reads the version, asks the
 * user before the very first step only, and keeps running steps while the stored version keeps
 * rising; closed or read-only projects are left alone.
 */
#include "data/Upgrades.h"

#include <QStringList>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Query.h"

namespace {

// This question is asked only when the project has no version yet, before step 0.
const QString UpgradeQuestion = QStringLiteral(
    "Une mise à jour des données est disponible (taux, rubriques, etc.).\n"
    "Voulez-vous faire cette mise à jour\u202f? Tout sera recalculé, sauf les devis existants.");

// Step n takes a project from data version n to n + 1.
QStringList FixedStatements(int step) {
    // Within a step the statements run in list order, so each one sees the changes made by those
    // before it; several lists rely on this to move keys.
    switch (step) {
        // Step 0 creates the version table itself and inserts its first row; every later step only
        // updates that row.
        case 0:
            return {
                QStringLiteral("Create table version (Version integer)"),
                QStringLiteral("Insert into Version (version) values (1)"),
                QStringLiteral("Update Taux set Montant_taux = 32184 where cle_taux = 1"),
                QStringLiteral("Update Taux set Pourcent_taux = 6.60 where cle_taux = 5"),
                QStringLiteral("Update Taux set Pourcent_taux = 16.65 where cle_taux = 6"),
                QStringLiteral("Update Taux set Pourcent_taux = 1.7 where cle_taux = 7"),
            };
        // There is no case 1 here, because StepOneStatements builds that step from the project's
        // data.
        case 2:
            return {
                QStringLiteral("Update Version set version = 3"),
                QStringLiteral("Update Taux set Montant_taux = 34308 where cle_taux = 0"),
                QStringLiteral("Update Taux set Montant_taux = 8.71 where cle_taux = 1"),
                QStringLiteral("Update Taux set Montant_taux = 4670 where cle_taux = 2"),
                QStringLiteral("Update Taux set Pourcent_taux = 7.10 where cle_taux = 8"),
            };
        case 3:
            return {
                QStringLiteral("Update Version set version = 4"),
                QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (1,2,11.11)"),
            };
        // Each of the two key shifts opens a gap. First keys 3 to 29 move up by one, so the row at
        // 3 becomes 4 and key 3 is free for the insert. Then keys 9 to 29 of that result move up,
        // which frees key 9. Keys of 30 and above are not moved.
        case 4:
            return {
                QStringLiteral("Update Version set version = 5"),
                QStringLiteral("Update Taux set Montant_Taux = 4534 where cle_taux = 2"),
                QStringLiteral(
                    "Update Taux set Cle_taux = Cle_Taux + 1 where Cle_Taux > 2 and Cle_Taux < 30"),
                QStringLiteral("Insert Into taux (cle_taux,nom_taux,montant_taux) values "
                               "(3,\"Plafond Retraite RSI\",33775)"),
                QStringLiteral(
                    "Update Taux set Cle_taux = Cle_Taux + 1 where Cle_Taux > 8 and Cle_Taux < 30"),
                QStringLiteral("Insert Into taux (cle_taux,nom_taux,pourcent_taux) values "
                               "(9,\"Régime complémentaire sur plafond RSI\",7.10)"),
                QStringLiteral("Update Taux set Pourcent_taux = 7.50 where cle_taux = 10"),
            };
        // Creates parametre with its memo declared TEXT, the type that RepairProjectSchema brings
        // older files up to.
        case 5:
            return {
                QStringLiteral("Update Version set version = 6"),
                QStringLiteral(
                    "CREATE TABLE parametre (  Param_Cle SHORTINT NOT NULL,  Param_Memo TEXT)"),
            };
        // Closes a gap in this order: 15 becomes 14 first, which frees 15 for the row that was 16.
        // In the reverse order, both rows would end at 14.
        case 6:
            return {
                QStringLiteral("Update Version set version = 7"),
                QStringLiteral(
                    "Update Natures set Cle_Nature = 14 where Cle_Nature = 15 and Cle_rubrique = 2 "
                    "and Cle_categorie = 6"),
                QStringLiteral(
                    "Update Natures set Cle_Nature = 15 where Cle_Nature = 16 and Cle_rubrique = 2 "
                    "and Cle_categorie = 6"),
            };
        case 7:
            return {
                QStringLiteral("Update Version set version = 8"),
                QStringLiteral("Update Taux set Montant_taux = 35532 where cle_taux = 0"),
                QStringLiteral("Update Taux set Montant_taux = 9 where cle_taux = 1"),
                QStringLiteral("Update Taux set Montant_taux = 4670 where cle_taux = 2"),
                QStringLiteral("Update Taux set Montant_taux = 35138 where cle_taux = 3"),
            };
        case 8:
            return {
                QStringLiteral("Update Version set version = 9"),
                QStringLiteral("Update Taux set Pourcent_taux = 7.20 where cle_taux = 9"),
            };
        case 9:
            return {
                QStringLiteral("Update Version set version = 10"),
                QStringLiteral("Update Taux set Montant_taux = 36372 where cle_taux = 0"),
                QStringLiteral("Update Taux set Montant_taux = 9.22 where cle_taux = 1"),
                QStringLiteral("Update Taux set Montant_taux = 4740 where cle_taux = 2"),
                QStringLiteral("Update Taux set Montant_taux = 35876 where cle_taux = 3"),
                QStringLiteral("Update Taux set Pourcent_taux = 7.60 where cle_taux = 10"),
            };
        case 10:
            return {
                QStringLiteral("Update Taux set Montant_taux = 37032 where cle_taux = 0"),
                QStringLiteral("Update Taux set Montant_taux = 9.43 where cle_taux = 1"),
                QStringLiteral("Update Taux set Montant_taux = 4814 where cle_taux = 2"),
                QStringLiteral("Update Taux set Montant_taux = 37032 where cle_taux = 3"),
                QStringLiteral(
                    "Update Taux set Pourcent_taux = 0.70,Nom_Taux = \"Indemnités Journalières "
                    "(dans la limite de 5 plafonds)\" where cle_taux = 5"),
                QStringLiteral(
                    "Update Taux set Pourcent_taux = 6.50,Nom_Taux = \"Cotisations Maladie sur la "
                    "totalité du bénéfice souhaité\" where cle_taux = 6"),
                QStringLiteral("Update Taux set Pourcent_taux = 16.85 where cle_taux = 7"),
                QStringLiteral("Update Taux set Pourcent_taux = 1.6 where cle_taux = 8"),
                QStringLiteral("Update Taux set Pourcent_taux = 7 where cle_taux = 9"),
                QStringLiteral("Update Taux set Pourcent_taux = 8 where cle_taux = 10"),
                QStringLiteral("Update Version set version = 11"),
            };
        // Renumbers rubric 1, category 8 in rounds. Its nature 1 leaves for category 6 as nature
        // 9, and the rest move down one key. The rename of nature 3 then hits the row that was 4
        // before. Next, the new nature 1 moves to the new category 9, the rest move down again,
        // and the next nature 1 becomes nature 8 of category 9. This leaves key 1 of category 8
        // and keys 2 to 7 of category 9 free for the inserts.
        case 11:
            return {
                QStringLiteral("insert into categories (cle_categorie,cle_rubrique,nom_categorie) "
                               "values (9,1,\"A déduire\")"),
                QStringLiteral(
                    "Update natures set cle_nature = 9,cle_categorie = 6 where cle_nature = 1 and "
                    "cle_rubrique = 1 and cle_categorie = 8"),
                QStringLiteral("Update natures set cle_nature = cle_nature - 1 where cle_rubrique "
                               "= 1 and cle_categorie = 8"),
                QStringLiteral(
                    "Update natures set nom_nature = \"BENEFICE ESTIME\" where cle_nature = 3 and "
                    "cle_rubrique = 1 and cle_categorie = 8"),
                QStringLiteral("Update natures set cle_categorie = 9 where cle_nature = 1 and "
                               "cle_rubrique = 1 and "
                               "cle_categorie = 8"),
                QStringLiteral("Update natures set cle_nature = cle_nature - 1 where cle_rubrique "
                               "= 1 and cle_categorie = 8"),
                QStringLiteral(
                    "Update natures set cle_nature = 8,cle_categorie = 9 where cle_nature = 1 and "
                    "cle_rubrique = 1 and cle_categorie = 8"),
                QStringLiteral(
                    "Insert into natures (cle_nature,cle_rubrique,cle_categorie,nom_nature) values "
                    "(1,1,8,\"Impôt sur les revenus\")"),
                QStringLiteral(
                    "Insert into natures (cle_nature,cle_rubrique,cle_categorie,nom_nature) values "
                    "(2,1,9,\"Loyers encaissés\")"),
                QStringLiteral(
                    "Insert into natures (cle_nature,cle_rubrique,cle_categorie,nom_nature) values "
                    "(3,1,9,\"Dividendes encaissés\")"),
                QStringLiteral(
                    "Insert into natures (cle_nature,cle_rubrique,cle_categorie,nom_nature) values "
                    "(4,1,9,\"Prestations sociales\")"),
                QStringLiteral(
                    "Insert into natures (cle_nature,cle_rubrique,cle_categorie,nom_nature) values "
                    "(5,1,9,\"Pensions percues\")"),
                QStringLiteral(
                    "Insert into natures (cle_nature,cle_rubrique,cle_categorie,nom_nature) values "
                    "(6,1,9,\"Rentes\")"),
                QStringLiteral(
                    "Insert into natures (cle_nature,cle_rubrique,cle_categorie,nom_nature) values "
                    "(7,1,9,\"Aides\")"),
                QStringLiteral("Update Version set version = 12"),
            };
        case 12:
            return {
                QStringLiteral("Update Taux set Montant_taux = 38616 where cle_taux = 0"),
                QStringLiteral("Update Taux set Montant_taux = 9.67 where cle_taux = 1"),
                QStringLiteral("Update Taux set Montant_taux = 37546 where cle_taux = 2"),
                QStringLiteral("Update Taux set nom_taux = \"Allocations familiales, revenus < "
                               "110% du PASS\" where cle_taux = 3"),
                QStringLiteral("Update Taux set nom_taux = \"Allocations familiales, revenus > "
                               "140% du PASS\" where cle_taux = 4"),
                QStringLiteral("Update Taux set Pourcent_taux = 17.65 where cle_taux = 7"),
                QStringLiteral("Update Version set version = 13"),
            };
        case 13: {
            // The key moves are appended after these three updates.
            QStringList s = {
                QStringLiteral("Update Taux set Montant_taux = 39228 where cle_taux = 0"),
                QStringLiteral("Update Taux set Montant_taux = 9.76 where cle_taux = 1"),
                QStringLiteral("Update Taux set Pourcent_taux = 17.75 where cle_taux = 7"),
            };
            // Only the base lines move up to free key 8: at this version they end at 13, and the
            // user's Madelin (15-29) and spouse (30+) lines keep their keys.
            for (int m = 13; m >= 8; --m)
                s << QStringLiteral("Update Taux set cle_taux = %1 where cle_taux = %2")
                         .arg(m + 1)
                         .arg(m);
            // Key 8, freed by the last move, receives the new line; the version row is updated
            // last.
            s << QStringLiteral(
                     "Insert into Taux (Cle_Taux,Nom_Taux,Pourcent_Taux,Montant_Taux) values "
                     "(8,\"Assurance vieillesse au-delà du plafond sécurité sociale\",0.6,0)")
              << QStringLiteral("Update Version set version = 14");
            return s;
        }
        // The updates before the delete address keys as they stood at version 14. The shift that
        // follows moves keys 5 to 14 down by one, so the rate set here for key 12 ends up on key
        // 11.
        case 14: {
            QStringList s = {
                QStringLiteral("Update Taux set Montant_taux = 39732 where cle_taux = 0"),
                QStringLiteral("Update Taux set Montant_taux = 9.88 where cle_taux = 1"),
                QStringLiteral("Update Taux set Montant_taux = 37846 where cle_taux = 2"),
                QStringLiteral(
                    "Update Taux set Pourcent_taux = 0,Montant_Taux = 0 where cle_taux = 3"),
                QStringLiteral("Update Taux set Pourcent_taux = 3.1 where cle_taux = 4"),
                QStringLiteral("Update Taux set nom_taux = \"Allocations familiales, revenus >= "
                               "110% du PASS\" where cle_taux = 4"),
                QStringLiteral("Update Taux set Pourcent_taux = 0.85 where cle_taux = 5"),
                QStringLiteral("Update Taux set Pourcent_taux = 6.35 where cle_taux = 6"),
                QStringLiteral("Update Taux set Pourcent_taux = 1.3 where cle_taux = 9"),
                QStringLiteral(
                    "Update Taux set nom_taux = \"Plafond Retraite RSI\" where cle_taux = 2"),
                QStringLiteral("Update Taux set Pourcent_taux = 6.8 where cle_taux = 12"),
                QStringLiteral("Delete from Taux where cle_taux = 4"),
            };
            // The loop runs m from 4 to 13, generating "4 where 5" first and "13 where 14" last.
            // Rising order means each target key was just vacated by the previous move, or by the
            // delete for the first one.
            for (int m = 4; m <= 13; ++m)
                s << QStringLiteral("Update Taux set cle_taux = %1 where cle_taux = %2")
                         .arg(m)
                         .arg(m + 1);
            s << QStringLiteral("Update Version set version = 15");
            return s;
        }
        case 15:
            // The contributions read their rule set from the project; those made before keep
            // the original rules (0) until the user switches.
            return {
                QStringLiteral("Create table Regles_Cotisations (Jeu integer)"),
                QStringLiteral("Insert into Regles_Cotisations (Jeu) values (0)"),
                QStringLiteral(
                    "Create table Chiffres_Cotisations (Jeu integer, Chiffre text, Valeur float)"),
                QStringLiteral("Update Version set version = 16"),
            };
        case 16: {
            // The client's quote: its lines' quantity and unit, the client's address, the
            // reference it is issued under and every reference ever issued.
            QStringList s;
            // Adds thirteen TEXT columns to Devis, one Alter statement each, because SQLite adds a
            // single column per statement.
            for (const char* column :
                 {"Civilite", "Adresse", "CodePostal", "Ville", "Telephone", "Email",
                  "Chantier_Adresse", "Chantier_CodePostal", "Chantier_Ville", "Reference",
                  "Date_Emission", "Date_Validite", "Reference_Precedente"})
                s << QStringLiteral("Alter table Devis add column %1 TEXT")
                         .arg(QString::fromLatin1(column));
            // Existing rows get NULL in every new column. The unique index lets each reference
            // appear only once in Emission_Devis, and the two "if not exists" indexes leave
            // unchanged a project that already has them.
            s << QStringLiteral("Alter table Detail_Devis add column Quantite FLOAT")
              << QStringLiteral("Alter table Detail_Devis add column Unite TEXT")
              << QStringLiteral(
                     "Create table Emission_Devis (Reference TEXT NOT NULL, Sequence INTEGER, "
                     "Date_Emission TEXT, Client TEXT, Total_HT INTEGER, Total_TTC INTEGER, "
                     "Remplace TEXT)")
              << QStringLiteral(
                     "Create unique index Emission_Devis_Reference on Emission_Devis (Reference)")
              << QStringLiteral("Create index if not exists Devis_Num on Devis (num)")
              << QStringLiteral(
                     "Create index if not exists Detail_Devis_Num_Categorie on "
                     "Detail_Devis (Num, Categorie, Ordre)")
              << QStringLiteral("Update Version set version = 17");
            return s;
        }
        case 17: {
            // Invoices, their lines, the deposits a final invoice deducts and the payments; issued
            // rows refused any change by triggers.
            const QString refusedEdit = QStringLiteral(
                "SELECT RAISE(ABORT, 'Une facture émise ne se modifie pas : "
                "corrigez-la par un avoir.')");
            // Tests whether the invoice that a new row points to already has a number, that is,
            // has been issued.
            const QString issuedNew = QStringLiteral(
                "EXISTS (SELECT 1 FROM Facture WHERE Id = new.Facture AND Numero IS NOT NULL)");
            // This is the same test for the invoice of the row being removed. The update trigger
            // on Ligne_Facture checks both the old and the new invoice, so a line can neither
            // leave nor enter an issued invoice.
            const QString issuedOld = QStringLiteral(
                "EXISTS (SELECT 1 FROM Facture WHERE Id = old.Facture AND Numero IS NOT NULL)");
            // Builds "Create trigger <name> before <event> when <condition> begin <refusal>; end".
            // An empty condition leaves out the when clause, so that trigger refuses every change
            // of its kind.
            const auto trigger = [&](const char* name, const char* when, const QString& condition) {
                return QStringLiteral("Create trigger %1 before %2 %3 begin %4; end")
                    .arg(QString::fromLatin1(name), QString::fromLatin1(when),
                         condition.isEmpty() ? QString() : QStringLiteral("when ") + condition,
                         refusedEdit);
            };
            // SQLite lets many rows hold NULL under a unique index, so any number of unnumbered
            // drafts can coexist while each issued Numero and Sequence is used once. The Facture
            // update trigger tests old.Numero, so a draft can still be updated, including the
            // update that gives it its number; after that, every update and delete is refused.
            return {
                QStringLiteral(
                    "Create table Facture (Id INTEGER PRIMARY KEY, Nature INTEGER NOT NULL, "
                    "Numero TEXT, Sequence INTEGER, Devis INTEGER, Reference_Devis TEXT, Corrige "
                    "INTEGER, Date_Creation TEXT, Date_Emission TEXT, Date_Prestation TEXT, "
                    "Echeance TEXT, Conditions TEXT, Categorie INTEGER, Client TEXT, Vendeur TEXT, "
                    "Total_HT INTEGER, Total_TVA INTEGER, Total_TTC INTEGER, Acomptes INTEGER, Net "
                    "INTEGER)"),
                QStringLiteral("Create unique index Facture_Numero on Facture (Numero)"),
                QStringLiteral("Create unique index Facture_Sequence on Facture (Sequence)"),
                QStringLiteral("Create table Ligne_Facture (Facture INTEGER NOT NULL, Ordre "
                               "INTEGER, Libelle TEXT, Quantite INTEGER, Unite TEXT, "
                               "Prix_Unitaire INTEGER, Taux_TVA INTEGER)"),
                QStringLiteral(
                    "Create index Ligne_Facture_Facture on Ligne_Facture (Facture, Ordre)"),
                QStringLiteral("Create table Acompte_Deduit (Facture INTEGER NOT NULL, Acompte "
                               "INTEGER NOT NULL, Numero TEXT, Date_Emission TEXT, Montant "
                               "INTEGER)"),
                QStringLiteral("Create index Acompte_Deduit_Facture on Acompte_Deduit (Facture)"),
                QStringLiteral("Create table Paiement (Facture INTEGER NOT NULL, Date_Paiement "
                               "TEXT, Montant INTEGER, Moyen TEXT)"),
                QStringLiteral("Create index Paiement_Facture on Paiement (Facture)"),
                QStringLiteral("Create trigger Facture_Emise_Modifiee before update on Facture "
                               "when old.Numero is not null begin %1; end")
                    .arg(refusedEdit),
                QStringLiteral(
                    "Create trigger Facture_Emise_Supprimee before delete on Facture when "
                    "old.Numero is not null begin SELECT RAISE(ABORT, 'Une facture émise ne se "
                    "supprime pas\u00a0: annulez-la par un avoir.'); end"),
                trigger("Ligne_Facture_Emise_Ajoutee", "insert on Ligne_Facture", issuedNew),
                trigger("Ligne_Facture_Emise_Modifiee", "update on Ligne_Facture",
                        QStringLiteral("EXISTS (SELECT 1 FROM Facture WHERE Id IN (old.Facture, "
                                       "new.Facture) AND Numero IS NOT NULL)")),
                trigger("Ligne_Facture_Emise_Supprimee", "delete on Ligne_Facture", issuedOld),
                trigger("Acompte_Deduit_Emis_Ajoute", "insert on Acompte_Deduit", issuedNew),
                trigger("Acompte_Deduit_Emis_Modifie", "update on Acompte_Deduit", QString()),
                trigger("Acompte_Deduit_Emis_Supprime", "delete on Acompte_Deduit", issuedOld),
                QStringLiteral("Update Version set version = 18"),
            };
        }
        // Step 1 and any step from CurrentDataVersion on get an empty list here. Run as a step, an
        // empty list changes nothing, and MiseAJour then stops because the version did not rise.
        default:
            return {};
    }
}

// Step 1 adds the purchase dialog's first value only to projects that already hold supplies.
QStringList StepOneStatements() {
    // The version update comes first; the insert below is added only when supplies are held.
    QStringList s = {QStringLiteral("Update Version set version = 2")};
    Query q(QStringLiteral("Select Valeur from Coefficient where Cas = 3 and Cle_Coeff = 1"));
    q.open();
    // No row and blank text both count as "0". For example, " 12 " trims to "12", which adds the
    // row (3,6,1).
    QString supplies = q.eof() ? QString() : q.text(QStringLiteral("Valeur")).trimmed();
    if (supplies.isEmpty()) supplies = QStringLiteral("0");
    if (supplies != QLatin1String("0"))
        s << QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values (3,6,1)");
    return s;
}

void RunStep(int step) {
    try {
        // The transaction is opened before the statements are built, so step 1's read of the
        // supplies runs inside it too.
        Transaction t;
        const QStringList statements = step == 1 ? StepOneStatements() : FixedStatements(step);
        // The statements run one by one; the first one that throws skips the rest and the commit.
        for (const QString& sql : statements) Query(sql).exec();
        t.commit();
    } catch (const DatabaseError& e) {
        throw DatabaseError(
            QStringLiteral(
                "La mise à jour des données de la version %1 à la version %2 a échoué.\n%3")
                .arg(step)
                .arg(step + 1)
                .arg(e.message()));
    }
}

}  // namespace

int GetVersionClient() {
    try {
        // Takes the highest of all version rows. When the version table does not exist yet, the
        // query throws and the project counts as version 0.
        Query q(QStringLiteral("Select Max(Version) as Ver From version"));
        q.open();
        return q.integer(QStringLiteral("Ver"));
    } catch (const std::exception&) {
        return 0;
    }
}

void MiseAJour(const std::function<bool(const QString&)>& ask) {
    // A read-only project is shown as it is; its upgrade waits for a writable copy.
    if (!ProjectOpen() || ProjectDatabase().readOnly()) return;
    int version = GetVersionClient();
    // Only version 0 asks. A missing callback or a "no" leaves the project untouched, while later
    // versions upgrade without any question.
    if (version == 0 && !(ask && ask(UpgradeQuestion))) return;
    // A negative version never enters the loop.
    while (version >= 0 && version < CurrentDataVersion) {
        RunStep(version);
        // Steps 0 and 1 each end the call. A project at version 0 reaches 1 on this opening,
        // reaches 2 on the next, and runs every step from 2 up to CurrentDataVersion on the
        // opening after that.
        if (version <= 1) return;  // the next pass comes with the next opening
        const int reached = GetVersionClient();
        if (reached <= version) return;  // a step that did not raise the version must not loop
        version = reached;
    }
}
