#pragma once
#include <QString>

class QWidget;

// The main window's « Devis et factures client »: the list of invoices, then the invoice chosen.
void OpenInvoicesFunction(QWidget* parent, const QString& caption);
// « Facturer ce devis »: which invoice (the choice dialog), the draft made, its window opened.
void InvoiceQuote(int quote, QWidget* parent);
