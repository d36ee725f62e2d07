/*
 * Shows one invoice or credit note in a window, and asks for a payment received in a small dialog.
 * display() fills the fields, the grid of lines and the totals panel from a stored invoice, and
 * once it is issued makes them read-only and turns the commands that change it off. Each command
 * runs its call through run(), which shows a thrown error as a message, then reloads from the
 * store, so the window shows what was kept rather than what was typed. Saving reads the fields and
 * grid back through typed(); printing and exporting first save a draft and confirm its issue, then
 * hand the delivery to DeliverInvoice so that a failed delivery issues nothing.
 */
#include "invoices/UF_Facture.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Errors.h"
#include "data/FigureText.h"
#include "data/Numbers.h"
#include "documents/DocumentPage.h"
#include "invoices/UF_ChoixFacture.h"
#include "invoices/UF_ListeFactures.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Printing.h"
#include "platform/ScreenParts.h"

namespace {

// The designed size, the least the window takes; the width its content keeps in a wide window.
constexpr int DesignedWidth = 900;
constexpr int DesignedHeight = 560;
// The content never grows wider than this; CentredRow centres it in a wider window.
constexpr int Widest = 1320;
constexpr int ShownRows = 8;  // at least, so that the window fits a 1024 × 768 screen

QLineEdit* Field(QWidget* parent, const QString& name, const QString& placeholder = QString()) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(placeholder);
    return e;
}

// The buddy lets the caption's mnemonic put the focus in the field; the field's accessible name is
// the caption without its '&'.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return l;
}

// A date field as wide as a date, or `placeholder`.
void FitDate(QLineEdit* e) {
    const QFontMetrics m = e->fontMetrics();
    // Measured on a sample at least as wide as any "jj/mm/aaaa" date, or on the placeholder when
    // that is wider, plus 18 pixels.
    const int text = std::max(m.horizontalAdvance(QStringLiteral("00/00/00000")),
                              m.horizontalAdvance(e->placeholderText()));
    e->setFixedWidth(text + 18);
}

// An amount the user may type again: "1 885,00".
QString TypedMoney(Cents amount) {
    // Cents to euros, then two decimals: 188500 gives 1885.00, written the way TypedAmount reads
    // it back.
    return FormatNumber(amount / 100.0, 2);
}

QString Money(Cents amount) {
    return CentsText(amount / 100.0);
}

QString RateText(int rate) {
    // Rates are counted in RateScale units (20 % is 20 * RateScale, as the add-line command uses);
    // the last two characters of FormatRate's text are dropped.
    return FormatRate(rate).chopped(2);  // "20", "5,5": the column says %
}

// The totals as the page prints them, then what was paid: a label and its amount a row.
QString TotalsTable(const QVector<TotalRow>& rows) {
    // A three-column table: label, a 24-pixel gap, and the amount aligned right.
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const TotalRow& r : rows) {
        const QString label = r.label.toHtmlEscaped();
        const QString amount = r.amount.toHtmlEscaped();
        // A row with no amount is a heading across all three columns.
        if (amount.isEmpty()) {
            html += QStringLiteral("<tr><td colspan=\"3\">%1</td></tr>").arg(label);
            continue;
        }
        // A strong row puts both its label and its amount in bold.
        const QString cell = r.strong ? QStringLiteral("<b>%1</b>") : QStringLiteral("%1");
        html +=
            QStringLiteral("<tr><td>%1</td><td width=\"24\"></td><td align=\"right\">%2</td></tr>")
                .arg(cell.arg(label), cell.arg(amount));
    }
    return html + QStringLiteral("</table>");
}

}  // namespace

// Only a draft's designation, quantity, unit, price and VAT columns take typing; the Total HT
// column never does, since it is worked out from the others. display calls this again for each
// invoice, so an issued one gets no edit triggers at all.
void PrepareInvoiceGrid(Grid* grid, bool draft) {
    auto figure = [draft](const QString& caption, int width, bool typed) {
        GridColumn c = GridColumn::text(caption, width, typed && draft);
        c.alignRight = true;
        return c;
    };
    grid->setColumns({GridColumn::text(QStringLiteral("Désignation"), 280, draft),
                      figure(QStringLiteral("Qté"), 70, true),
                      GridColumn::text(QStringLiteral("Unité"), 70, draft),
                      figure(QStringLiteral("P.U. HT"), 105, true),
                      figure(QStringLiteral("TVA %"), 60, true),
                      figure(QStringLiteral("Total HT"), 120, false)});
    // AnyKeyPressed lets a draft's cell be typed into straight away, without a double click.
    grid->setEditTriggers(draft ? QAbstractItemView::DoubleClicked |
                                      QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
    const Palette& palette = CurrentPalette();
    grid->applyPalette(palette);
    // The total column takes the colours of a result cell, marking it as worked out, not typed.
    grid->setColumnColour(InvoiceLineTotal, palette.resultCell.back);
    grid->setColumnText(InvoiceLineTotal, palette.resultCell.text, true);
}

// The widgets are built before arrange and setTabOrders use them, and load is given to prepare
// only once the window is laid out.
Tfrm_Facture::Tfrm_Facture(int id, QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("Frm_Facture"));
    buildWidgets();
    arrange();
    setTabOrders();
    prepare([this, id] { load(id); });
}

void Tfrm_Facture::buildWidgets() {
    LBL_Titre = new QLabel(this);
    LBL_Titre->setObjectName(QStringLiteral("LBL_Titre"));
    QFont big = LBL_Titre->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    LBL_Titre->setFont(big);
    LBL_Client = new QLabel(this);
    LBL_Client->setObjectName(QStringLiteral("LBL_Client"));
    LBL_Client->setTextInteractionFlags(Qt::TextSelectableByMouse);

    edt_Siren = Field(this, QStringLiteral("edt_Siren"), QStringLiteral("client professionnel"));
    edt_Siren->setMaxLength(11);
    edt_Prestation = Field(this, QStringLiteral("edt_Prestation"), QStringLiteral("jj/mm/aaaa"));
    edt_Echeance = Field(this, QStringLiteral("edt_Echeance"), QStringLiteral("jj/mm/aaaa"));
    edt_Echeance->setToolTip(
        QStringLiteral("Laissée vide, l'échéance suit les conditions de paiement à l'émission."));
    edt_Conditions = Field(this, QStringLiteral("edt_Conditions"));
    FitDate(edt_Prestation);
    FitDate(edt_Echeance);
    // As wide as its placeholder, plus 18 pixels.
    edt_Siren->setFixedWidth(
        edt_Siren->fontMetrics().horizontalAdvance(edt_Siren->placeholderText()) + 18);

    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Lignes de la facture"));
    // Prepared as a draft's; display prepares it again for the invoice it loads.
    PrepareInvoiceGrid(Grille, true);
    Grille->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grille->setStretchColumn(InvoiceDesignation);
    // The least size holds every column and the header plus ShownRows rows.
    Grille->setMinimumSize(
        Grille->fullWidth() + 18,
        Grille->fullHeight() + ShownRows * Grille->verticalHeader()->defaultSectionSize());
    // Tab goes on to the commands; the arrows move from cell to cell.
    Grille->setTabKeyNavigation(false);

    Cadre_Totaux = new QFrame(this);
    Cadre_Totaux->setObjectName(QStringLiteral("Cadre_Totaux"));
    Cadre_Totaux->setFrameShape(QFrame::StyledPanel);
    SetPanelTone(Cadre_Totaux, CurrentPalette().resultField);
    LBL_Totaux = new QLabel(Cadre_Totaux);
    LBL_Totaux->setObjectName(QStringLiteral("LBL_Totaux"));
    LBL_Totaux->setTextFormat(Qt::RichText);
    LBL_Totaux->setAccessibleName(QStringLiteral("Totaux"));
    auto* totals = new QVBoxLayout(Cadre_Totaux);
    totals->setContentsMargins(10, 6, 10, 6);
    totals->addWidget(LBL_Totaux);

    BBTN_AjoutLigne =
        CommandButton(this, QStringLiteral("BBTN_AjoutLigne"), QStringLiteral("Ajouter une ligne"));
    BBTN_SupLigne =
        CommandButton(this, QStringLiteral("BBTN_SupLigne"), QStringLiteral("Retirer la ligne"));
    BBTN_Enregistrer =
        CommandButton(this, QStringLiteral("BBTN_Enregistrer"), QStringLiteral("Enregistrer"));
    BBTN_Emettre = CommandButton(this, QStringLiteral("BBTN_Emettre"), QStringLiteral("Émettre"));
    BBTN_Imprimer =
        CommandButton(this, QStringLiteral("BBTN_Imprimer"), QStringLiteral("Imprimer"));
    BBTN_Exporter =
        CommandButton(this, QStringLiteral("BBTN_Exporter"), QStringLiteral("Exporter Factur-X"));
    BBTN_Avoir = CommandButton(this, QStringLiteral("BBTN_Avoir"), QStringLiteral("Avoir"));
    BBTN_Paiement =
        CommandButton(this, QStringLiteral("BBTN_Paiement"), QStringLiteral("Paiement reçu"));
    BBTN_Supprimer =
        CommandButton(this, QStringLiteral("BBTN_Supprimer"), QStringLiteral("Supprimer"));
    BBTN_Liste =
        CommandButton(this, QStringLiteral("BBTN_Liste"), QStringLiteral("Liste des factures"));
    BBTN_Fermer = CommandButton(this, QStringLiteral("BBTN_Fermer"), QStringLiteral("Fermer"));

    connect(BBTN_AjoutLigne, &QPushButton::clicked, this, [this] {
        // The cell being edited is committed first, so its text is kept before a row is added.
        Grille->commitEdit();
        const int row = Grille->rowCount();
        Grille->insertRow(row);
        // A new line: quantity 1, unit "u", price 0, and the VAT rate of the last stored line (not
        // the last row of the grid), or 20 % when the stored invoice has no lines.
        const QStringList cells{
            QString(),
            QStringLiteral("1"),
            QStringLiteral("u"),
            TypedMoney(0),
            RateText(invoice_.lines.isEmpty() ? 20 * RateScale : invoice_.lines.last().vatRate),
            QString()};
        for (int c = 0; c < InvoiceColumns; ++c) Grille->setCells(c, row, cells[c]);
        Grille->setCurrentCell(row, InvoiceDesignation);
        Grille->setFocus();
    });
    connect(BBTN_SupLigne, &QPushButton::clicked, this, [this] {
        Grille->commitEdit();
        // Removes the current row; nothing happens when no row is current.
        if (Grille->currentRow() >= 0) Grille->removeRow(Grille->currentRow());
    });
    // A line's total follows what is typed; a value not read yet leaves it empty.
    connect(Grille, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const int r = item->row();
        // Changes to the total column are skipped, since the setCells below changes it and would
        // run this again; so is a row whose total cell does not exist yet.
        if (item->column() == InvoiceLineTotal || !Grille->item(r, InvoiceLineTotal)) return;
        QString total;
        try {
            total =
                Money(TypedLine(r + 1, Grille->Cells(InvoiceDesignation, r),
                                Grille->Cells(InvoiceQuantity, r), Grille->Cells(InvoiceUnit, r),
                                Grille->Cells(InvoicePrice, r), Grille->Cells(InvoiceVat, r))
                          .total());
        } catch (const VelmoError&) {
        }
        Grille->setCells(InvoiceLineTotal, r, total);
    });
    connect(BBTN_Enregistrer, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_EnregistrerClick);
    connect(BBTN_Emettre, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_EmettreClick);
    connect(BBTN_Imprimer, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_ImprimerClick);
    connect(BBTN_Exporter, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_ExporterClick);
    connect(BBTN_Avoir, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_AvoirClick);
    connect(BBTN_Paiement, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_PaiementClick);
    connect(BBTN_Supprimer, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_SupprimerClick);
    connect(BBTN_Liste, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_ListeClick);
    // Fermer accepts, closing the window without saving what was typed.
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::accept);
}

// The invoice reads from top to bottom: who and which, the dates and terms, the lines, the
// totals under the lines' totals, then the commands.
void Tfrm_Facture::arrange() {
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->addWidget(Caption(QStringLiteral("SIRE&N du client"), edt_Siren, this), 0, 0);
    form->addWidget(edt_Siren, 0, 1);
    form->addWidget(Caption(QStringLiteral("Date de la &prestation"), edt_Prestation, this), 0, 2);
    form->addWidget(edt_Prestation, 0, 3);
    form->addWidget(Caption(QStringLiteral("É&chéance"), edt_Echeance, this), 0, 4);
    form->addWidget(edt_Echeance, 0, 5);
    form->addWidget(Caption(QStringLiteral("C&onditions de paiement"), edt_Conditions, this), 1, 0);
    form->addWidget(edt_Conditions, 1, 1, 1, 6);
    form->setColumnMinimumWidth(2, 16);
    form->setColumnStretch(6, 1);

    auto* lineCommands = new QVBoxLayout;
    lineCommands->addWidget(BBTN_AjoutLigne);
    lineCommands->addWidget(BBTN_SupLigne);
    lineCommands->addStretch();
    auto* underLines = new QHBoxLayout;
    underLines->addLayout(lineCommands);
    underLines->addStretch();
    // The totals sit at the top right under the grid, with the line commands on the left.
    underLines->addWidget(Cadre_Totaux, 0, Qt::AlignTop);

    auto* content = new QWidget(this);
    auto* column = FlushColumn(content, 8);
    column->addWidget(LBL_Titre);
    column->addWidget(LBL_Client);
    column->addSpacing(4);
    column->addLayout(form);
    column->addWidget(Grille, 1);
    column->addLayout(underLines);
    column->addLayout(ButtonRow({BBTN_Enregistrer, BBTN_Emettre, BBTN_Imprimer, BBTN_Exporter,
                                 BBTN_Avoir, BBTN_Paiement, BBTN_Supprimer},
                                {BBTN_Liste, BBTN_Fermer}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    // CentredRow keeps the content at most Widest wide; AllowGrowth sets the designed size as the
    // least the window takes.
    outer->addLayout(CentredRow(content, Widest), 1);
    AllowGrowth(this, QSize(DesignedWidth, DesignedHeight));
}

void Tfrm_Facture::setTabOrders() {
    ChainTabOrder({edt_Siren, edt_Prestation, edt_Echeance, edt_Conditions, Grille, BBTN_AjoutLigne,
                   BBTN_SupLigne, BBTN_Enregistrer, BBTN_Emettre, BBTN_Imprimer, BBTN_Exporter,
                   BBTN_Avoir, BBTN_Paiement, BBTN_Supprimer, BBTN_Liste, BBTN_Fermer});
}

// Throws VelmoError when the invoice is not stored; the callers run it through run() or prepare.
void Tfrm_Facture::load(int id) {
    display(LoadInvoice(id));
}

void Tfrm_Facture::display(const StoredInvoice& inv) {
    // The stored copy is kept so that typed() starts from it: what the window does not show (kind,
    // seller, deposits, payments) goes back unchanged.
    invoice_ = inv;
    const bool draft = !inv.isIssued();
    const bool creditNote = inv.kind == InvoiceKind::CreditNote;
    const QString kind = InvoiceKindLabel(inv.kind);
    setWindowTitle(draft ? kind + QStringLiteral(" (brouillon)")
                         : kind + QLatin1Char(' ') + inv.number);
    // « émise » for a facture, « émis » for an avoir, as the word's gender asks.
    LBL_Titre->setText(draft ? kind + QStringLiteral(" — brouillon, sans numéro")
                             : QStringLiteral("%1 %2 — émis%3 le %4")
                                   .arg(kind, inv.number,
                                        creditNote ? QString() : QStringLiteral("e"),
                                        DateText(inv.issued)));
    // Trimmed, so a client with no civility shows no leading space.
    QStringList who{(inv.client.civility + QLatin1Char(' ') + inv.client.name).trimmed()};
    if (!inv.quoteReference.isEmpty()) who << QStringLiteral("Devis ") + inv.quoteReference;
    if (creditNote) who << QStringLiteral("Avoir sur la facture ") + inv.correctsNumber;
    LBL_Client->setText(who.join(QStringLiteral(" — ")));
    // The hint shows only on a draft, so an issued invoice's empty SIREN reads as empty.
    edt_Siren->setPlaceholderText(draft ? QStringLiteral("client professionnel") : QString());
    edt_Siren->setText(inv.client.siren);
    edt_Prestation->setText(DateText(inv.serviceDate));
    edt_Echeance->setText(DateText(inv.dueDate));
    edt_Conditions->setText(inv.paymentTerms);
    // What is frozen reads on the window's ground, not on the white of what may be typed.
    for (QLineEdit* e : {edt_Siren, edt_Prestation, edt_Echeance, edt_Conditions}) {
        e->setReadOnly(!draft);
        // The palette is reset first, so a draft shown after an issued invoice loses the
        // window-ground colours.
        e->setPalette(QPalette());
        if (!draft) SetBoxColours(e, palette().color(QPalette::Window));
    }

    PrepareInvoiceGrid(Grille, draft);
    Grille->setRowCount(inv.lines.size());
    for (int r = 0; r < inv.lines.size(); ++r) {
        const DocumentLine& l = inv.lines[r];
        const QStringList cells{
            l.designation,           FormatQuantity(l.quantity), l.unit,
            TypedMoney(l.unitPrice), RateText(l.vatRate),        Money(l.total())};
        for (int c = 0; c < InvoiceColumns; ++c) Grille->setCells(c, r, cells[c]);
    }

    // The totals come from the same ClientDocument the page prints, so the window shows the
    // figures of the page.
    const ClientDocument doc = InvoiceDocument(inv);
    const DocumentTotals t = BuildTotals(doc);
    QVector<TotalRow> rows = TotalRows(doc, t);
    Cents paid = 0;
    for (const Payment& p : inv.payments) {
        paid += p.amount;
        rows.append({QStringLiteral("Payée le %1 (%2)").arg(DateText(p.day), p.means),
                     Money(p.amount), false, false});
    }
    // « Reste à payer » shows only once something is paid: t.due less the payments, 120000 due and
    // 50000 paid showing 70000.
    if (paid > 0) rows.append({QStringLiteral("Reste à payer"), Money(t.due - paid), true, true});
    LBL_Totaux->setText(TotalsTable(rows));

    for (QWidget* w : {static_cast<QWidget*>(BBTN_AjoutLigne), static_cast<QWidget*>(BBTN_SupLigne),
                       static_cast<QWidget*>(BBTN_Enregistrer), static_cast<QWidget*>(BBTN_Emettre),
                       static_cast<QWidget*>(BBTN_Supprimer)})
        w->setEnabled(draft);
    // Lines are added only to a draft.
    BBTN_AjoutLigne->setVisible(draft);
    BBTN_SupLigne->setVisible(draft);
    // A credit note and a payment only for an issued invoice that is not itself a credit note, as
    // RecordPayment refuses a draft and a credit note.
    BBTN_Avoir->setEnabled(!draft && !creditNote);
    BBTN_Paiement->setEnabled(!draft && !creditNote);
}

// Throws the VelmoError of the first field or line that is refused; empty date text gives no date,
// and lines are numbered from 1 in the grid's order.
StoredInvoice Tfrm_Facture::typed() const {
    StoredInvoice inv = invoice_;
    inv.client.siren = edt_Siren->text().trimmed();
    inv.serviceDate = TypedDate(edt_Prestation->text(), QStringLiteral("Date de la prestation"));
    inv.dueDate = TypedDate(edt_Echeance->text(), QStringLiteral("Échéance"));
    inv.paymentTerms = edt_Conditions->text().trimmed();
    inv.lines.clear();
    for (int r = 0; r < Grille->rowCount(); ++r)
        inv.lines << TypedLine(r + 1, Grille->Cells(InvoiceDesignation, r),
                               Grille->Cells(InvoiceQuantity, r), Grille->Cells(InvoiceUnit, r),
                               Grille->Cells(InvoicePrice, r), Grille->Cells(InvoiceVat, r));
    return inv;
}

// Any std::exception becomes a message through ErrorText; the window stays open and keeps what it
// showed.
void Tfrm_Facture::run(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Dialogs::ShowError(ErrorText(e), this);
    }
}

// The cell being typed is committed so typed() reads it. On success the reload shows the stored
// draft; on a refusal load is not reached and the window keeps what was typed, so it can be
// corrected.
bool Tfrm_Facture::saveDraft() {
    Grille->commitEdit();
    bool saved = false;
    run([&] {
        SaveDraft(typed());
        load(invoice_.id);
        saved = true;
    });
    return saved;
}

// An issued invoice needs no confirmation. A draft is saved first, so what is issued is what the
// window shows; the number asked about is NextInvoiceNumber for today, the same day IssueInvoice
// is then given.
bool Tfrm_Facture::confirmIssue() {
    if (invoice_.isIssued()) return true;
    if (!saveDraft()) return false;
    const bool creditNote = invoice_.kind == InvoiceKind::CreditNote;
    const QString question =
        QStringLiteral(
            "Émettre %1 sous le numéro %2, daté%3 d'aujourd'hui\u202f?\nUne fois émis%3, %4 ne "
            "pourra plus être modifié%3 ni supprimé%3\u00a0: une erreur se corrige par un avoir.")
            .arg(creditNote ? QStringLiteral("cet avoir") : QStringLiteral("cette facture"),
                 NextInvoiceNumber(QDate::currentDate()),
                 creditNote ? QString() : QStringLiteral("e"),
                 creditNote ? QStringLiteral("il") : QStringLiteral("elle"));
    return Dialogs::AskYesNo(question, this);
}

bool Tfrm_Facture::issue() {
    if (!confirmIssue()) return false;
    bool issued = false;
    run([&] {
        IssueInvoice(invoice_.id, QDate::currentDate());
        issued = true;
    });
    // The reload runs even when issuing fails, so the window shows the stored state either way; it
    // has its own run so a failed reload does not hide the first message.
    run([&] { load(invoice_.id); });
    return issued;
}

// As issue(): the delivery runs in DeliverInvoice's transaction, and the window reloads whether it
// succeeded or not.
bool Tfrm_Facture::deliver(const std::function<void(const StoredInvoice&)>& step) {
    bool delivered = false;
    run([&] {
        DeliverInvoice(invoice_.id, QDate::currentDate(), step);
        delivered = true;
    });
    run([&] { load(invoice_.id); });
    return delivered;
}

// A draft is still a draft before its delivery issues it, so the file's title and path use the
// number it will take today.
StoredInvoice Tfrm_Facture::asIssued() const {
    StoredInvoice inv = invoice_;
    if (!inv.isIssued()) inv.number = NextInvoiceNumber(QDate::currentDate());
    return inv;
}

void Tfrm_Facture::BBTN_EnregistrerClick() {
    saveDraft();
}

void Tfrm_Facture::BBTN_EmettreClick() {
    issue();
}

void Tfrm_Facture::BBTN_ImprimerClick() {
    // This also saves the draft; a refused save or a « non » stops printing.
    if (!confirmIssue()) return;
    QPrinter printer(QPrinter::HighResolution);
    SetUpA4Printer(printer, InvoiceFileTitle(asIssued()));
    // Cancelling the printer choice stops here, before DeliverInvoice, so a draft confirmed for
    // issue stays unissued.
    if (!Dialogs::ChoosePrinter(printer,
                                invoice_.kind == InvoiceKind::CreditNote
                                    ? QStringLiteral("Imprimer l'avoir")
                                    : QStringLiteral("Imprimer la facture"),
                                this))
        return;
    // The painting runs inside DeliverInvoice with the issued invoice, so the page carries its
    // number, and a printing that throws issues nothing.
    deliver([&](const StoredInvoice& inv) {
        const ClientDocument doc = InvoiceDocument(inv);
        PrintPages(printer, [&](QPainter& painter, QPagedPaintDevice& device) {
            PaintDocument(painter, device, doc);
        });
    });
}

void Tfrm_Facture::BBTN_ExporterClick() {
    if (!confirmIssue()) return;
    const QString path = Dialogs::AskSaveFileName(QStringLiteral("Exporter Factur-X"),
                                                  ProposedInvoicePath(asIssued()),
                                                  QStringLiteral("Facture Factur-X (*.pdf)"), this);
    if (path.isEmpty()) return;
    // The message shows only when the delivery succeeded; deliver has reloaded by then, so
    // invoice_.number holds the number just given.
    if (deliver([&](const StoredInvoice& inv) { ExportInvoiceFacturX(inv.id, path); }))
        Dialogs::ShowInfo(
            QStringLiteral("Le fichier Factur-X de %1 %2 est enregistré dans "
                           "«\u00a0%3\u00a0».")
                .arg(invoice_.kind == InvoiceKind::CreditNote ? QStringLiteral("l'avoir")
                                                              : QStringLiteral("la facture"),
                     invoice_.number, QDir::toNativeSeparators(path)),
            this);
}

void Tfrm_Facture::BBTN_AvoirClick() {
    // The window turns to the new draft credit note.
    run([&] { load(CreateCreditNote(invoice_.id, QDate::currentDate())); });
}

void Tfrm_Facture::BBTN_PaiementClick() {
    // What is left comes from the list's row for this invoice (net less paid less credited); it
    // stays 0 when no row has its id.
    const InvoiceList list = ListInvoices();
    Cents left = 0;
    for (const InvoiceRow& r : list.rows)
        if (r.id == invoice_.id) left = r.left;
    // As in the launcher, the QPointer tells whether the dialog still exists after exec before it
    // is read.
    QPointer<Tfrm_Paiement> dialog = new Tfrm_Paiement(left, this);
    const bool ok = dialog->exec() == QDialog::Accepted && dialog;
    const Payment payment = dialog ? dialog->payment() : Payment();
    delete dialog.data();
    if (!ok) return;
    run([&] {
        RecordPayment(invoice_.id, payment);
        load(invoice_.id);
    });
}

void Tfrm_Facture::BBTN_SupprimerClick() {
    // The button is enabled only for a draft; accept closes the window only after DeleteDraft
    // succeeded.
    if (!Dialogs::ConfirmDeletion(QStringLiteral("Supprimer ce brouillon\u202f?"), this)) return;
    run([&] {
        DeleteDraft(invoice_.id);
        accept();
    });
}

void Tfrm_Facture::BBTN_ListeClick() {
    QPointer<Tfrm_ListeFactures> list = new Tfrm_ListeFactures(this);
    // A list accepted with no invoice chosen counts as no choice.
    const bool chosen = list->exec() == QDialog::Accepted && list && list->selectedId();
    const int id = chosen ? list->selectedId() : 0;
    delete list.data();
    if (id) run([&] { load(id); });
}

// Opens on today's date and the whole amount left, so accepting at once records the balance; the
// means is an editable list, so any text is taken.
Tfrm_Paiement::Tfrm_Paiement(Cents left, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_Paiement"));
    setWindowTitle(QStringLiteral("Paiement reçu"));
    LBL_Reste = new QLabel(QStringLiteral("Reste à payer\u00a0: <b>%1</b>").arg(Money(left)), this);
    LBL_Reste->setObjectName(QStringLiteral("LBL_Reste"));
    edt_Date = Field(this, QStringLiteral("edt_Date"), QStringLiteral("jj/mm/aaaa"));
    edt_Date->setText(DateText(QDate::currentDate()));
    FitDate(edt_Date);
    edt_Montant = Field(this, QStringLiteral("edt_Montant"));
    edt_Montant->setText(TypedMoney(left));
    edt_Montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edt_Montant->setMaximumWidth(160);
    Cbx_Moyen = new QComboBox(this);
    Cbx_Moyen->setObjectName(QStringLiteral("Cbx_Moyen"));
    Cbx_Moyen->setEditable(true);
    Cbx_Moyen->setMaximumWidth(240);
    Cbx_Moyen->addItems({QStringLiteral("virement"), QStringLiteral("chèque"),
                         QStringLiteral("carte bancaire"), QStringLiteral("espèces")});
    BBTN_OK = OkButton(this);
    BBTN_Annuler = CancelButton(this);

    auto* form = new QFormLayout;
    form->addRow(Caption(QStringLiteral("&Date du paiement"), edt_Date, this), edt_Date);
    form->addRow(Caption(QStringLiteral("&Montant reçu (€)"), edt_Montant, this), edt_Montant);
    form->addRow(Caption(QStringLiteral("M&oyen de paiement"), Cbx_Moyen, this), Cbx_Moyen);
    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(LBL_Reste);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(ButtonRow({BBTN_OK, BBTN_Annuler}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    PlaceCard(outer, card, 520);
    ChainTabOrder({edt_Date, edt_Montant, Cbx_Moyen, BBTN_OK, BBTN_Annuler});
    AllowGrowth(this, QSize(320, 0));

    // A field that cannot be read keeps the dialog open with its message; whether the amount is
    // more than is left to pay is checked later by RecordPayment.
    connect(BBTN_OK, &QPushButton::clicked, this, [this] {
        try {
            payment_.day = TypedDate(edt_Date->text(), QStringLiteral("Date du paiement"));
            payment_.amount = TypedAmount(edt_Montant->text(), QStringLiteral("Montant reçu"));
            payment_.means = Cbx_Moyen->currentText();
        } catch (const VelmoError& e) {
            Dialogs::ShowError(e.message(), this);
            return;
        }
        accept();
    });
}
