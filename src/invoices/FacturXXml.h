#pragma once
#include <QByteArray>

#include "invoices/InvoiceData.h"

// The invoice as a UN/CEFACT Cross Industry Invoice (D16B) of the EN 16931 profile, the
// factur-x.xml that a Factur-X PDF embeds. Checks the invoice first (CheckInvoice): throws
// VelmoError with its French message, writing nothing, when it does not hold together.
QByteArray FacturXXml(const InvoiceData& invoice);

// "2800.00", "-0.05": cents as CII writes amounts.
QByteArray CiiAmount(qint64 cents);
