#pragma once
#include <QString>
#include <functional>

class QWidget;

// Function 7 of the main window: the quote window, modal, captioned `caption`. `editDetails`
// opens the entrepreneur's details when a client's quote is issued without SIRET or trade name;
// true when they were stored. `invoice` is what « Facturer ce devis » opens (no button without).
void OpenQuoteFunction(QWidget* parent, const QString& caption,
                       std::function<bool(QWidget*)> editDetails = {},
                       std::function<void(int, QWidget*)> invoice = {});
