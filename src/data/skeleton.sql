-- Skeleton of a new project (data version 15). Column order matters: Temps is read by position.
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
  txhorairefact FLOAT, coeffFour FLOAT, margeST FLOAT, Memo TEXT);
CREATE TABLE Detail_Devis (Num INTEGER, Categorie INTEGER, Ordre INTEGER, Libelle TEXT, Debourse FLOAT,
  PV FLOAT);
CREATE TABLE version (Version integer);
CREATE TABLE parametre (Param_Cle SHORTINT NOT NULL, Param_Memo MEMO);
INSERT INTO version (Version) VALUES (15);
INSERT INTO Rubriques (cle_rubrique, Total_Rubrique) VALUES (1, 0), (2, 0);
INSERT INTO Coefficient (Cas, Cle_Coeff, Valeur) VALUES (0, 0, 0), (1, 2, 11.11);
INSERT INTO Total_Temps (cle_temps, Valeur) VALUES (1, 0), (2, 0), (3, 0), (4, 0);
