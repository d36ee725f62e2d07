#pragma once
// The invoices of the worked example (a quote of 2 800 HT, 560 TVA, 3 360 TTC) and others, and a
// plain printed page for them, shared by the Factur-X tests and benchmark.
#include <QByteArray>
#include <QPagedPaintDevice>

#include "invoices/InvoiceData.h"

SellerIdentity FixtureSeller();
// The 30 % deposit on the quote: 840,00 HT, 168,00 TVA, 1 008,00 TTC.
InvoiceData DepositInvoice();
// Every line of the quote, less the deposit: 3 360,00 TTC, 2 352,00 due.
InvoiceData FinalInvoice();
// Cancels the deposit.
InvoiceData DepositCreditNote();
// A seller under "franchise en base": no VAT, to a private client.
InvoiceData FranchiseInvoice();
// 40 lines at odd quantities and prices, VAT 5,5 %, 10 % and 20 %.
InvoiceData FortyLineInvoice();

// The invoice's pages drawn with QPainter on QPdfWriter: header, lines (30 a page), totals.
QByteArray InvoicePagesPdf(const InvoiceData& invoice, QPagedPaintDevice::PdfVersion version =
                                                           QPagedPaintDevice::PdfVersion_A1b);
