#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// What the printed quote shows: its data lines and its named texts, built from the stored quote
// as the quote window displays it. No widgets: the page, the preview and the exports lay it out.

struct QuoteReportRow {
    QString categorie;  // line title
    QString nbHeures;   // cost column ("1 000 €", "11 H"); empty on the closing lines
    QString total;      // amount column
};

struct QuoteReport {
    int num = 0;
    QDate date;     // the day of printing
    QString title;  // "DEVIS_" + client
    QVector<QuoteReportRow> rows;
    QString devis;          // QRLbl_Devis
    QString nomPrenom;      // QRLBL_NomPrenom
    QString cas;            // QRLbl_Cas
    QString tva;            // QRLBL_TVA
    QString margeBenInfos;  // QRLbl_MargeBenInfos
    QString tauxH;          // QRLbl_TauxH
    QString coeffFour;      // QRLbl_CoeffFour
    QString st;             // QRLbl_ST
    QString notes;          // QRMemo_Notes
    QString mtDevis;        // QRLbl_MtDevis
    // What the client receives beyond the figures: who issues the quote and when, above the
    // header; until when it holds, the terms and the acceptance, under the notes.
    QString details;              // the entrepreneur's details as typed
    QString issued;               // "Date d'émission\u00a0: 07 mars 2025"
    QString validity;             // "Devis valable jusqu'au 05 juin 2025"
    QString paymentTerms;         // "Conditions de paiement\u00a0: ..."; empty when none
    QString mentions;             // the further mentions as typed; empty when none
    QString acceptance;           // "Bon pour accord"
    QStringList acceptanceLines;  // "Date\u00a0:", "Signature du client\u00a0:"
    QString dateText() const;     // "dd mmmm yyyy" in French
};

extern const QString NoQuoteToPrintMessage;  // "Vous devez saisir un devis avant tout"

// The report of stored quote `num` printed on `date`; throws VelmoError when it is not stored.
QuoteReport BuildQuoteReport(int num, const QDate& date = QDate::currentDate());

// A date as the quote prints it: "05 janvier 2025".
QString FrenchDate(const QDate& date);
// A file name from a title: characters no file name can hold become "_", then `extension`.
QString SafeFileName(const QString& title, const QString& extension);
