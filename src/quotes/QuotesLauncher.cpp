/*
 * Opens the quote window as a modal dialog, handing it the caption and both optional callbacks,
 * then blocks in exec until it closes.
 */
#include "quotes/QuotesLauncher.h"

#include "quotes/UF_Devis.h"

void OpenQuoteFunction(QWidget* parent, const QString& caption,
                       std::function<bool(QWidget*)> editDetails,
                       std::function<void(int, QWidget*)> invoice) {
    Tfrm_Devis window(parent);
    window.setWindowTitle(caption);
    window.setDetailsEditor(std::move(editDetails));
    window.setInvoicer(std::move(invoice));
    window.exec();
}
