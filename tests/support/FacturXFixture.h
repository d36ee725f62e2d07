#pragma once
// The invoices of the worked example (a quote of 2 800 HT, 560 TVA, 3 360 TTC) and others, and a
// plain printed page for them, shared by the Factur-X tests and benchmark.
#include <QByteArray>
#include <QJsonObject>
#include <QPagedPaintDevice>
#include <QStringList>
#include <functional>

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

// What a program of others printed, and how it ended (-1: did not start, crashed or hung).
struct ProcessOutput {
    int code = -1;
    QByteArray out;
    QByteArray err;
};
ProcessOutput RunTool(const QString& program, const QStringList& args);

// The Factur-X file at `path` as the independent reader (factur-x-kit and pdf-lib, installed by
// install-deps in tests/facturx-reader) reads it: its EN 16931 verdict, totals, lines, notes and
// PDF/A-3 structure; empty when it cannot read it.
QJsonObject ReadFacturX(const QString& path);
qint64 JsonCents(const QJsonValue& amount);

// The French message of the VelmoError `f` throws; empty when it throws none.
QString Refusal(const std::function<void()>& f);
