-- Skeleton of a new project; the program appends its data version. Column order matters: Temps
-- is read by position.
CREATE TABLE Rubriques (cle_rubrique INTEGER, Total_Rubrique INTEGER, Memo_Rubrique TEXT);
CREATE TABLE Categories (cle_categorie INTEGER, cle_rubrique INTEGER, nom_categorie TEXT);
CREATE TABLE Natures (cle_rubrique INTEGER, Cle_categorie INTEGER, cle_nature INTEGER, Nom_Nature TEXT,
  Montant_M INTEGER, Montant_B INTEGER, Montant_T INTEGER, Montant_S INTEGER, Montant_A INTEGER,
  Total_Nature INTEGER);
CREATE TABLE Taux (Cle_Taux INTEGER, Nom_Taux TEXT, Pourcent_Taux FLOAT, Montant_Taux FLOAT);
CREATE TABLE Coefficient (Cas INTEGER, Cle_Coeff INTEGER, Valeur FLOAT);
CREATE TABLE Temps (Cle_temps INTEGER, Nom_Temps TEXT, Nb_Temps INTEGER, Unite_Temps TEXT);
CREATE TABLE Total_Temps (cle_temps INTEGER, Valeur FLOAT);
CREATE TABLE Devis (num INTEGER, Nom TEXT, prenom TEXT, cas INTEGER, txtva FLOAT, margeben FLOAT,
  txhorairefact FLOAT, coeffFour FLOAT, margeST FLOAT, Memo TEXT, Civilite TEXT, Adresse TEXT,
  CodePostal TEXT, Ville TEXT, Telephone TEXT, Email TEXT, Chantier_Adresse TEXT,
  Chantier_CodePostal TEXT, Chantier_Ville TEXT, Reference TEXT, Date_Emission TEXT,
  Date_Validite TEXT, Reference_Precedente TEXT);
CREATE TABLE Detail_Devis (Num INTEGER, Categorie INTEGER, Ordre INTEGER, Libelle TEXT, Debourse FLOAT,
  PV FLOAT, Quantite FLOAT, Unite TEXT);
-- Every reference a quote was issued under, kept when the quote is deleted or issued anew, so
-- that no number is given twice.
CREATE TABLE Emission_Devis (Reference TEXT NOT NULL, Sequence INTEGER, Date_Emission TEXT,
  Client TEXT, Total_HT INTEGER, Total_TTC INTEGER, Remplace TEXT);
CREATE UNIQUE INDEX Emission_Devis_Reference ON Emission_Devis (Reference);
-- A quote is read by its number, its lines by quote and category in the order of the grid.
CREATE INDEX Devis_Num ON Devis (num);
CREATE INDEX Detail_Devis_Num_Categorie ON Detail_Devis (Num, Categorie, Ordre);
-- Invoices and credit notes (Nature: 1 total, 2 deposit, 3 final, 4 credit note). A draft has no
-- number; issuing gives it the next of the one series and freezes it with its own copy of the
-- seller and the client (JSON). Issued rows are never changed: the triggers refuse it.
CREATE TABLE Facture (Id INTEGER PRIMARY KEY, Nature INTEGER NOT NULL, Numero TEXT,
  Sequence INTEGER, Devis INTEGER, Reference_Devis TEXT, Corrige INTEGER, Date_Creation TEXT,
  Date_Emission TEXT, Date_Prestation TEXT, Echeance TEXT, Conditions TEXT, Categorie INTEGER,
  Client TEXT, Vendeur TEXT, Total_HT INTEGER, Total_TVA INTEGER, Total_TTC INTEGER,
  Acomptes INTEGER, Net INTEGER);
CREATE UNIQUE INDEX Facture_Numero ON Facture (Numero);
CREATE UNIQUE INDEX Facture_Sequence ON Facture (Sequence);
CREATE TABLE Ligne_Facture (Facture INTEGER NOT NULL, Ordre INTEGER, Libelle TEXT,
  Quantite INTEGER, Unite TEXT, Prix_Unitaire INTEGER, Taux_TVA INTEGER);
CREATE INDEX Ligne_Facture_Facture ON Ligne_Facture (Facture, Ordre);
CREATE TABLE Acompte_Deduit (Facture INTEGER NOT NULL, Acompte INTEGER NOT NULL, Numero TEXT,
  Date_Emission TEXT, Montant INTEGER);
CREATE INDEX Acompte_Deduit_Facture ON Acompte_Deduit (Facture);
CREATE TABLE Paiement (Facture INTEGER NOT NULL, Date_Paiement TEXT, Montant INTEGER, Moyen TEXT);
CREATE INDEX Paiement_Facture ON Paiement (Facture);
CREATE TRIGGER Facture_Emise_Modifiee BEFORE UPDATE ON Facture WHEN old.Numero IS NOT NULL
BEGIN SELECT RAISE(ABORT, 'Une facture émise ne se modifie pas : corrigez-la par un avoir.'); END;
CREATE TRIGGER Facture_Emise_Supprimee BEFORE DELETE ON Facture WHEN old.Numero IS NOT NULL
BEGIN SELECT RAISE(ABORT, 'Une facture émise ne se supprime pas : annulez-la par un avoir.'); END;
CREATE TRIGGER Ligne_Facture_Emise_Ajoutee BEFORE INSERT ON Ligne_Facture
WHEN EXISTS (SELECT 1 FROM Facture WHERE Id = new.Facture AND Numero IS NOT NULL)
BEGIN SELECT RAISE(ABORT, 'Une facture émise ne se modifie pas : corrigez-la par un avoir.'); END;
CREATE TRIGGER Ligne_Facture_Emise_Modifiee BEFORE UPDATE ON Ligne_Facture
WHEN EXISTS (SELECT 1 FROM Facture WHERE Id IN (old.Facture, new.Facture) AND Numero IS NOT NULL)
BEGIN SELECT RAISE(ABORT, 'Une facture émise ne se modifie pas : corrigez-la par un avoir.'); END;
CREATE TRIGGER Ligne_Facture_Emise_Supprimee BEFORE DELETE ON Ligne_Facture
WHEN EXISTS (SELECT 1 FROM Facture WHERE Id = old.Facture AND Numero IS NOT NULL)
BEGIN SELECT RAISE(ABORT, 'Une facture émise ne se modifie pas : corrigez-la par un avoir.'); END;
CREATE TRIGGER Acompte_Deduit_Emis_Ajoute BEFORE INSERT ON Acompte_Deduit
WHEN EXISTS (SELECT 1 FROM Facture WHERE Id = new.Facture AND Numero IS NOT NULL)
BEGIN SELECT RAISE(ABORT, 'Une facture émise ne se modifie pas : corrigez-la par un avoir.'); END;
CREATE TRIGGER Acompte_Deduit_Emis_Modifie BEFORE UPDATE ON Acompte_Deduit
BEGIN SELECT RAISE(ABORT, 'Une facture émise ne se modifie pas : corrigez-la par un avoir.'); END;
CREATE TRIGGER Acompte_Deduit_Emis_Supprime BEFORE DELETE ON Acompte_Deduit
WHEN EXISTS (SELECT 1 FROM Facture WHERE Id = old.Facture AND Numero IS NOT NULL)
BEGIN SELECT RAISE(ABORT, 'Une facture émise ne se modifie pas : corrigez-la par un avoir.'); END;
CREATE TABLE version (Version integer);
CREATE TABLE parametre (Param_Cle SHORTINT NOT NULL, Param_Memo TEXT);
CREATE TABLE Regles_Cotisations (Jeu INTEGER);
CREATE TABLE Chiffres_Cotisations (Jeu INTEGER, Chiffre TEXT, Valeur FLOAT);

INSERT INTO Rubriques (cle_rubrique, Total_Rubrique, Memo_Rubrique) VALUES (1, 0, ''), (2, 0, '');

INSERT INTO Categories (cle_categorie, cle_rubrique, nom_categorie) VALUES
  (1, 1, 'Maison'), (2, 1, 'Voiture'), (3, 1, 'Enfants'), (4, 1, 'Madame'), (5, 1, 'Monsieur'),
  (6, 1, 'Famille'), (7, 1, 'Animaux'), (8, 1, 'Divers'), (9, 1, 'A déduire'),
  (1, 2, 'Locaux'), (2, 2, 'Véhicules'), (3, 2, 'Missions'), (4, 2, 'Amort.'), (5, 2, 'Assurances'),
  (6, 2, 'Autres'), (7, 2, 'Divers');

-- Household budget (rubric 1). Famille 9, Divers 1-2 and A déduire 1-8 are laid out as an older
-- project holds them once upgraded, so old and new projects look alike.
INSERT INTO Natures (cle_rubrique, Cle_categorie, cle_nature, Nom_Nature) VALUES
  (1, 1, 1, 'Loyer ou crédit immobilier'),
  (1, 1, 2, 'Charges de copropriété'),
  (1, 1, 3, 'Electricité'),
  (1, 1, 4, 'Gaz'),
  (1, 1, 5, 'Eau'),
  (1, 1, 6, 'Chauffage (fioul, bois)'),
  (1, 1, 7, 'Taxe foncière'),
  (1, 1, 8, 'Taxe d''habitation'),
  (1, 1, 9, 'Assurance habitation'),
  (1, 1, 10, 'Téléphone et internet'),
  (1, 1, 11, 'Télévision et abonnements'),
  (1, 1, 12, 'Entretien et réparations'),
  (1, 1, 13, 'Ameublement et équipement'),
  (1, 1, 14, 'Jardin'),
  (1, 2, 1, 'Crédit ou location'),
  (1, 2, 2, 'Carburant'),
  (1, 2, 3, 'Assurance automobile'),
  (1, 2, 4, 'Entretien et réparations'),
  (1, 2, 5, 'Pneumatiques'),
  (1, 2, 6, 'Contrôle technique'),
  (1, 2, 7, 'Péage et stationnement'),
  (1, 2, 8, 'Carte grise'),
  (1, 3, 1, 'Frais de garde'),
  (1, 3, 2, 'Cantine scolaire'),
  (1, 3, 3, 'Fournitures scolaires'),
  (1, 3, 4, 'Frais de scolarité'),
  (1, 3, 5, 'Vêtements et chaussures'),
  (1, 3, 6, 'Activités et loisirs'),
  (1, 3, 7, 'Soutien scolaire'),
  (1, 3, 8, 'Argent de poche'),
  (1, 4, 1, 'Vêtements et chaussures'),
  (1, 4, 2, 'Coiffeur et soins'),
  (1, 4, 3, 'Santé (part non remboursée)'),
  (1, 4, 4, 'Sport et loisirs'),
  (1, 4, 5, 'Téléphone portable'),
  (1, 4, 6, 'Dépenses personnelles'),
  (1, 5, 1, 'Vêtements et chaussures'),
  (1, 5, 2, 'Coiffeur et soins'),
  (1, 5, 3, 'Santé (part non remboursée)'),
  (1, 5, 4, 'Sport et loisirs'),
  (1, 5, 5, 'Téléphone portable'),
  (1, 5, 6, 'Dépenses personnelles'),
  (1, 6, 1, 'Alimentation'),
  (1, 6, 2, 'Produits d''entretien'),
  (1, 6, 3, 'Mutuelle santé'),
  (1, 6, 4, 'Frais médicaux'),
  (1, 6, 5, 'Vacances'),
  (1, 6, 6, 'Sorties et restaurants'),
  (1, 6, 7, 'Cadeaux et fêtes'),
  (1, 6, 8, 'Dons et cotisations'),
  (1, 6, 9, 'Pension alimentaire versée'),
  (1, 7, 1, 'Nourriture'),
  (1, 7, 2, 'Vétérinaire'),
  (1, 7, 3, 'Toilettage et accessoires'),
  (1, 7, 4, 'Assurance animaux'),
  (1, 7, 5, 'Garde et pension'),
  (1, 8, 1, 'Impôt sur les revenus'),
  (1, 8, 2, 'Epargne'),
  (1, 8, 3, 'Remboursement de prêts perso'),
  (1, 8, 4, 'Frais bancaires'),
  (1, 8, 5, 'Imprévus'),
  (1, 9, 1, 'Salaire du conjoint'),
  (1, 9, 2, 'Loyers encaissés'),
  (1, 9, 3, 'Dividendes encaissés'),
  (1, 9, 4, 'Prestations sociales'),
  (1, 9, 5, 'Pensions percues'),
  (1, 9, 6, 'Rentes'),
  (1, 9, 7, 'Aides'),
  (1, 9, 8, 'Autres revenus');

-- Overheads of a small business (rubric 2).
INSERT INTO Natures (cle_rubrique, Cle_categorie, cle_nature, Nom_Nature) VALUES
  (2, 1, 1, 'Loyer du local'),
  (2, 1, 2, 'Charges locatives'),
  (2, 1, 3, 'Electricité'),
  (2, 1, 4, 'Eau'),
  (2, 1, 5, 'Chauffage'),
  (2, 1, 6, 'Entretien et nettoyage'),
  (2, 1, 7, 'Réparations'),
  (2, 1, 8, 'Cotisation foncière (CFE)'),
  (2, 1, 9, 'Taxe foncière'),
  (2, 2, 1, 'Crédit-bail ou location'),
  (2, 2, 2, 'Carburant'),
  (2, 2, 3, 'Entretien et réparations'),
  (2, 2, 4, 'Pneumatiques'),
  (2, 2, 5, 'Péage et stationnement'),
  (2, 2, 6, 'Carte grise'),
  (2, 2, 7, 'Contrôle technique'),
  (2, 3, 1, 'Déplacements'),
  (2, 3, 2, 'Repas'),
  (2, 3, 3, 'Hébergement'),
  (2, 3, 4, 'Frais de réception'),
  (2, 3, 5, 'Salons et foires'),
  (2, 4, 1, 'Véhicule utilitaire'),
  (2, 4, 2, 'Outillage'),
  (2, 4, 3, 'Machines'),
  (2, 4, 4, 'Matériel informatique'),
  (2, 4, 5, 'Mobilier de bureau'),
  (2, 4, 6, 'Aménagement des locaux'),
  (2, 5, 1, 'Responsabilité civile pro.'),
  (2, 5, 2, 'Garantie décennale'),
  (2, 5, 3, 'Multirisque professionnelle'),
  (2, 5, 4, 'Assurance des véhicules'),
  (2, 5, 5, 'Protection juridique'),
  (2, 5, 6, 'Perte d''exploitation'),
  (2, 6, 1, 'Expert-comptable'),
  (2, 6, 2, 'Téléphone'),
  (2, 6, 3, 'Internet'),
  (2, 6, 4, 'Frais postaux'),
  (2, 6, 5, 'Fournitures de bureau'),
  (2, 6, 6, 'Logiciels et abonnements'),
  (2, 6, 7, 'Petit outillage'),
  (2, 6, 8, 'Vêtements de travail'),
  (2, 6, 9, 'Publicité'),
  (2, 6, 10, 'Site internet'),
  (2, 6, 11, 'Documentation'),
  (2, 6, 12, 'Formation'),
  (2, 6, 13, 'Cotisations professionnelles'),
  (2, 6, 14, 'Frais bancaires'),
  (2, 6, 15, 'Frais d''actes et contentieux'),
  (2, 7, 1, 'Cadeaux à la clientèle'),
  (2, 7, 2, 'Dons et parrainages'),
  (2, 7, 3, 'Imprévus');

-- Contribution table: the original rules at the figures of data version 15 (keys 0 to 13; the
-- computation rewrites keys 3 and 5, which start on their lower bracket), and key 14, the total
-- of the rules of the year, which new projects start on.
INSERT INTO Taux (Cle_Taux, Nom_Taux, Pourcent_Taux, Montant_Taux) VALUES
  (0, 'Plafond annuel de la sécurité sociale', 0, 39732),
  (1, 'SMIC Horaire au 1 er Janvier', 0, 9.88),
  (2, 'Plafond Retraite RSI', 0, 37846),
  (3, 'Allocations familiales, revenus < 110% PASS', 0, 0),
  (4, 'Indemnités Journalières (dans la limite de 5 plafonds)', 0.85, 0),
  (5, 'Cotisations Maladies sur Revenus < 40% PASS', 0, 0),
  (6, 'Assurance vieillesse sur le plafond sécurité sociale', 17.75, 0),
  (7, 'Assurance vieillesse au-delà du plafond sécurité sociale', 0.6, 0),
  (8, 'Assurance invalidité décés sur le plafond de la sécurité sociale', 1.3, 0),
  (9, 'Régime complémentaire sur plafond RSI', 7, 0),
  (10, 'Régime complémentaire sur 4 fois le plafond sécurité sociale', 8, 0),
  (11, 'CSG Déductible', 6.8, 0),
  (12, 'CSG Non Déductible', 2.4, 0),
  (13, 'RDS Non Déductible', 0.5, 0),
  (14, 'Cotisations et contributions sociales, règles 2026', NULL, 0),
  (15, 'Contrat Madelin retraite', NULL, 0),
  (30, 'Cotisations du conjoint', NULL, 0);

-- The rules of the year; its figures are the program's until the user changes one.
INSERT INTO Regles_Cotisations (Jeu) VALUES (2026);

INSERT INTO Coefficient (Cas, Cle_Coeff, Valeur) VALUES (0, 0, 0), (1, 2, 11.11);

INSERT INTO Temps (Cle_temps, Nom_Temps, Nb_Temps, Unite_Temps) VALUES
  (1, 'Nombre de semaines de l''année', 52, 'SEMAINES'),
  (2, 'Nombre de semaines prises pour les vacances', 5, 'SEMAINES'),
  (3, 'Nombre de semaines travaillées', 47, 'SEMAINES'),
  (4, 'Nombre de jours pouvant être travaillés dans la semaine', 5, 'JOURS'),
  (5, 'Nombre de jours pouvant être travaillés dans l''année', 235, 'JOURS'),
  (6, 'Nombre de jours fériés et ponts dans l''année', 10, 'JOURS'),
  (7, 'Nombre de jours improductifs et de formation dans l''année', 25, 'JOURS'),
  (8, 'Nombre de jours productifs dans l''année', 200, 'JOURS'),
  (9, 'Nombre d''heures par jour', 7, 'HEURES'),
  (10, 'Nombre d''heures productives dans l''année', 1400, 'HEURES');

-- Shares of productive time for the default counts (200 of 52 x 5 days); no pay yet.
INSERT INTO Total_Temps (cle_temps, Valeur) VALUES
  (1, 76.9230769230769), (2, 23.0769230769231), (3, 0), (4, 0);
