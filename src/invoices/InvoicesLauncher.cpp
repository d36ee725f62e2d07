/*
 * Opens the invoice windows from the main window: the list, whose chosen invoice then opens in its
 * own window, and the invoicing of a quote, which asks for the kind of invoice, creates the draft
 * and opens it.
 */
#include "invoices/InvoicesLauncher.h"

#include <QDate>
#include <QPointer>

#include "invoices/UF_ChoixFacture.h"
#include "invoices/UF_Facture.h"
#include "invoices/UF_ListeFactures.h"
#include "platform/Dialogs.h"

void OpenInvoicesFunction(QWidget* parent, const QString& caption) {
    // The QPointer turns null if the list is destroyed while exec runs, so its choice is read only
    // when it still exists; deleting a null pointer does nothing.
    QPointer<Tfrm_ListeFactures> list = new Tfrm_ListeFactures(parent);
    list->setWindowTitle(caption);
    const int id = list->exec() == QDialog::Accepted && list ? list->selectedId() : 0;
    delete list.data();
    if (id) ExecDialog<Tfrm_Facture>(id, parent);
}

void InvoiceQuote(int quote, QWidget* parent) {
    QPointer<Tfrm_ChoixFacture> choice = new Tfrm_ChoixFacture(parent);
    const bool ok = choice->exec() == QDialog::Accepted && choice;
    const InvoiceKind kind = choice ? choice->kind() : InvoiceKind::Total;
    const DepositShare share = choice ? choice->share() : DepositShare();
    delete choice.data();
    if (!ok) return;
    int id = 0;
    try {
        // A refusal shows CreateInvoice's message and opens no window.
        id = CreateInvoice(quote, kind, share, QDate::currentDate());
    } catch (const std::exception& e) {
        Dialogs::ShowError(ErrorText(e), parent);
        return;
    }
    ExecDialog<Tfrm_Facture>(id, parent);
}
