#include "invoices/UF_Facture.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/Errors.h"
#include "invoices/UF_ChoixFacture.h"
#include "invoices/UF_ListeFactures.h"
#include "platform/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/ScreenParts.h"

namespace {

enum Column { ColDesignation, ColQuantity, ColUnit, ColPrice, ColVat, ColTotal, Columns };

QLineEdit* Field(QWidget* parent, const QString& name, const QString& placeholder = QString()) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(placeholder);
    return e;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return l;
}

QTableWidgetItem* Cell(const QString& text, bool number, bool editable) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString CellText(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

}  // namespace

Tfrm_Facture::Tfrm_Facture(int id, QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("Frm_Facture"));
    buildWidgets();
    arrange();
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
    LBL_Totaux = new QLabel(this);
    LBL_Totaux->setObjectName(QStringLiteral("LBL_Totaux"));
    LBL_Totaux->setAlignment(Qt::AlignRight | Qt::AlignTop);
    LBL_Totaux->setTextFormat(Qt::RichText);
    edt_Siren = Field(this, QStringLiteral("edt_Siren"), QStringLiteral("client professionnel"));
    edt_Siren->setMaxLength(11);
    edt_Prestation = Field(this, QStringLiteral("edt_Prestation"), QStringLiteral("jj/mm/aaaa"));
    edt_Echeance = Field(this, QStringLiteral("edt_Echeance"),
                         QStringLiteral("selon les conditions de paiement"));
    edt_Conditions = Field(this, QStringLiteral("edt_Conditions"));

    Grille = new QTableWidget(0, Columns, this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Lignes de la facture"));
    Grille->setHorizontalHeaderLabels({QStringLiteral("Désignation"), QStringLiteral("Qté"),
                                       QStringLiteral("Unité"), QStringLiteral("P.U. HT"),
                                       QStringLiteral("TVA %"), QStringLiteral("Total HT")});
    Grille->horizontalHeader()->setSectionResizeMode(ColDesignation, QHeaderView::Stretch);
    for (int c = ColQuantity; c < Columns; ++c) Grille->setColumnWidth(c, c == ColUnit ? 70 : 95);
    Grille->verticalHeader()->setVisible(false);

    BBTN_AjoutLigne =
        CommandButton(this, QStringLiteral("BBTN_AjoutLigne"), QStringLiteral("Ajouter une ligne"));
    BBTN_SupLigne =
        CommandButton(this, QStringLiteral("BBTN_SupLigne"), QStringLiteral("Retirer la ligne"));
    BBTN_Enregistrer =
        CommandButton(this, QStringLiteral("BBTN_Enregistrer"), QStringLiteral("Enregistrer"));
    BBTN_Emettre = CommandButton(this, QStringLiteral("BBTN_Emettre"), QStringLiteral("Émettre"));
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
        const int row = Grille->rowCount();
        Grille->insertRow(row);
        QString rate =
            FormatRate(invoice_.lines.isEmpty() ? 20 * RateScale : invoice_.lines.last().vatRate);
        rate.chop(2);  // " %"
        const QStringList cells{
            QString(), QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("0,00"), rate,
            QString()};
        for (int c = 0; c < Columns; ++c)
            Grille->setItem(row, c,
                            Cell(cells[c], c != ColDesignation && c != ColUnit, c != ColTotal));
        Grille->setCurrentCell(row, ColDesignation);
        Grille->setFocus();
    });
    connect(BBTN_SupLigne, &QPushButton::clicked, this, [this] {
        if (Grille->currentRow() >= 0) Grille->removeRow(Grille->currentRow());
    });
    // A line's total follows what is typed; a value not read yet leaves it empty.
    connect(Grille, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const int r = item->row();
        if (item->column() == ColTotal || !Grille->item(r, ColTotal)) return;
        QString total;
        try {
            total = FormatEuros(
                TypedLine(r + 1, CellText(Grille, r, ColDesignation),
                          CellText(Grille, r, ColQuantity), CellText(Grille, r, ColUnit),
                          CellText(Grille, r, ColPrice), CellText(Grille, r, ColVat))
                    .total());
        } catch (const VelmoError&) {
        }
        Grille->item(r, ColTotal)->setText(total);
    });
    connect(BBTN_Enregistrer, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_EnregistrerClick);
    connect(BBTN_Emettre, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_EmettreClick);
    connect(BBTN_Exporter, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_ExporterClick);
    connect(BBTN_Avoir, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_AvoirClick);
    connect(BBTN_Paiement, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_PaiementClick);
    connect(BBTN_Supprimer, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_SupprimerClick);
    connect(BBTN_Liste, &QPushButton::clicked, this, &Tfrm_Facture::BBTN_ListeClick);
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrm_Facture::arrange() {
    auto* form = new QGridLayout;
    form->addWidget(Caption(QStringLiteral("SIRE&N du client"), edt_Siren, this), 0, 0);
    form->addWidget(edt_Siren, 0, 1);
    form->addWidget(Caption(QStringLiteral("Date de la &prestation"), edt_Prestation, this), 0, 2);
    form->addWidget(edt_Prestation, 0, 3);
    form->addWidget(Caption(QStringLiteral("É&chéance"), edt_Echeance, this), 1, 0);
    form->addWidget(edt_Echeance, 1, 1);
    form->addWidget(Caption(QStringLiteral("C&onditions de paiement"), edt_Conditions, this), 1, 2);
    form->addWidget(edt_Conditions, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 2);

    auto* head = new QHBoxLayout;
    auto* who = new QVBoxLayout;
    who->addWidget(LBL_Titre);
    who->addWidget(LBL_Client);
    head->addLayout(who, 1);
    head->addWidget(LBL_Totaux);

    auto* lines = new QHBoxLayout;
    lines->addWidget(BBTN_AjoutLigne);
    lines->addWidget(BBTN_SupLigne);
    lines->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(form);
    layout->addWidget(Grille, 1);
    layout->addLayout(lines);
    layout->addLayout(ButtonRow(
        {BBTN_Enregistrer, BBTN_Emettre, BBTN_Exporter, BBTN_Avoir, BBTN_Paiement, BBTN_Supprimer},
        {BBTN_Liste, BBTN_Fermer}));
    resize(900, 560);
}

void Tfrm_Facture::load(int id) {
    display(LoadInvoice(id));
}

void Tfrm_Facture::display(const StoredInvoice& inv) {
    invoice_ = inv;
    const bool draft = !inv.isIssued();
    const QString kind = InvoiceKindLabel(inv.kind);
    setWindowTitle(draft ? kind + QStringLiteral(" (brouillon)")
                         : kind + QLatin1Char(' ') + inv.number);
    LBL_Titre->setText(
        draft ? kind + QStringLiteral(" — brouillon, sans numéro")
              : QStringLiteral("%1 %2 — émise le %3").arg(kind, inv.number, DateText(inv.issued)));
    QStringList who{(inv.client.civility + QLatin1Char(' ') + inv.client.name).trimmed()};
    if (!inv.quoteReference.isEmpty()) who << QStringLiteral("Devis ") + inv.quoteReference;
    if (inv.kind == InvoiceKind::CreditNote)
        who << QStringLiteral("Avoir sur la facture ") + inv.correctsNumber;
    LBL_Client->setText(who.join(QStringLiteral(" — ")));
    edt_Siren->setText(inv.client.siren);
    edt_Prestation->setText(DateText(inv.serviceDate));
    edt_Echeance->setText(DateText(inv.dueDate));
    edt_Conditions->setText(inv.paymentTerms);
    for (QLineEdit* e : {edt_Siren, edt_Prestation, edt_Echeance, edt_Conditions})
        e->setReadOnly(!draft);

    Grille->setRowCount(inv.lines.size());
    for (int r = 0; r < inv.lines.size(); ++r) {
        const DocumentLine& l = inv.lines[r];
        QString rate = FormatRate(l.vatRate);
        rate.chop(2);  // " %"
        const QStringList cells{l.designation, FormatQuantity(l.quantity),
                                l.unit,        FormatEuros(l.unitPrice).chopped(2),
                                rate,          FormatEuros(l.total())};
        for (int c = 0; c < Columns; ++c)
            Grille->setItem(
                r, c, Cell(cells[c], c != ColDesignation && c != ColUnit, draft && c != ColTotal));
    }
    Grille->setEditTriggers(draft ? QAbstractItemView::AllEditTriggers
                                  : QAbstractItemView::NoEditTriggers);

    const ClientDocument doc = InvoiceDocument(inv);
    const DocumentTotals t = BuildTotals(doc);
    QStringList rows;
    for (const TotalRow& r : TotalRows(doc, t))
        rows << (r.strong ? QStringLiteral("<b>%1 : %2</b>") : QStringLiteral("%1 : %2"))
                    .arg(r.label.toHtmlEscaped(), r.amount);
    Cents paid = 0;
    for (const Payment& p : inv.payments) {
        paid += p.amount;
        rows << QStringLiteral("Payée le %1 (%2) : %3")
                    .arg(DateText(p.day), p.means.toHtmlEscaped(), FormatEuros(p.amount));
    }
    if (paid > 0)
        rows << QStringLiteral("<b>Reste à payer : %1</b>").arg(FormatEuros(t.due - paid));
    LBL_Totaux->setText(rows.join(QStringLiteral("<br>")));

    const bool creditNote = inv.kind == InvoiceKind::CreditNote;
    for (QWidget* w : {static_cast<QWidget*>(BBTN_AjoutLigne), static_cast<QWidget*>(BBTN_SupLigne),
                       static_cast<QWidget*>(BBTN_Enregistrer), static_cast<QWidget*>(BBTN_Emettre),
                       static_cast<QWidget*>(BBTN_Supprimer)})
        w->setEnabled(draft);
    BBTN_Avoir->setEnabled(!draft && !creditNote);
    BBTN_Paiement->setEnabled(!draft && !creditNote);
}

StoredInvoice Tfrm_Facture::typed() const {
    StoredInvoice inv = invoice_;
    inv.client.siren = edt_Siren->text().trimmed();
    inv.serviceDate = TypedDate(edt_Prestation->text(), QStringLiteral("Date de la prestation"));
    inv.dueDate = TypedDate(edt_Echeance->text(), QStringLiteral("Échéance"));
    inv.paymentTerms = edt_Conditions->text().trimmed();
    inv.lines.clear();
    for (int r = 0; r < Grille->rowCount(); ++r)
        inv.lines << TypedLine(r + 1, CellText(Grille, r, ColDesignation),
                               CellText(Grille, r, ColQuantity), CellText(Grille, r, ColUnit),
                               CellText(Grille, r, ColPrice), CellText(Grille, r, ColVat));
    return inv;
}

void Tfrm_Facture::run(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Dialogs::ShowError(ErrorText(e), this);
    }
}

bool Tfrm_Facture::saveDraft() {
    bool saved = false;
    run([&] {
        SaveDraft(typed());
        load(invoice_.id);
        saved = true;
    });
    return saved;
}

bool Tfrm_Facture::issue() {
    if (!saveDraft()) return false;
    const QString question =
        QStringLiteral(
            "Émettre %1 sous le numéro %2, datée d'aujourd'hui ?\nUne fois émise, elle ne pourra "
            "plus être modifiée ni supprimée : une erreur se corrige par un avoir.")
            .arg(invoice_.kind == InvoiceKind::CreditNote ? QStringLiteral("cet avoir")
                                                          : QStringLiteral("cette facture"),
                 NextInvoiceNumber(QDate::currentDate()));
    if (!Dialogs::AskYesNo(question, this)) return false;
    bool issued = false;
    run([&] {
        IssueInvoice(invoice_.id, QDate::currentDate());
        load(invoice_.id);
        issued = true;
    });
    return issued;
}

void Tfrm_Facture::BBTN_EnregistrerClick() {
    saveDraft();
}

void Tfrm_Facture::BBTN_EmettreClick() {
    issue();
}

void Tfrm_Facture::BBTN_ExporterClick() {
    if (!invoice_.isIssued() && !issue()) return;
    const QString path =
        Dialogs::AskSaveFileName(QStringLiteral("Exporter Factur-X"), ProposedInvoicePath(invoice_),
                                 QStringLiteral("Facture Factur-X (*.pdf)"), this);
    if (path.isEmpty()) return;
    run([&] { ExportInvoiceFacturX(invoice_.id, path); });
}

void Tfrm_Facture::BBTN_AvoirClick() {
    run([&] { load(CreateCreditNote(invoice_.id, QDate::currentDate())); });
}

void Tfrm_Facture::BBTN_PaiementClick() {
    const InvoiceList list = ListInvoices();
    Cents left = 0;
    for (const InvoiceRow& r : list.rows)
        if (r.id == invoice_.id) left = r.left;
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
    if (!Dialogs::ConfirmDeletion(QStringLiteral("Supprimer ce brouillon ?"), this)) return;
    run([&] {
        DeleteDraft(invoice_.id);
        accept();
    });
}

void Tfrm_Facture::BBTN_ListeClick() {
    QPointer<Tfrm_ListeFactures> list = new Tfrm_ListeFactures(this);
    const bool chosen = list->exec() == QDialog::Accepted && list && list->selectedId();
    const int id = chosen ? list->selectedId() : 0;
    delete list.data();
    if (id) run([&] { load(id); });
}

Tfrm_Paiement::Tfrm_Paiement(Cents left, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_Paiement"));
    setWindowTitle(QStringLiteral("Paiement reçu"));
    edt_Date = Field(this, QStringLiteral("edt_Date"), QStringLiteral("jj/mm/aaaa"));
    edt_Date->setText(DateText(QDate::currentDate()));
    edt_Montant = Field(this, QStringLiteral("edt_Montant"));
    edt_Montant->setText(FormatEuros(left).chopped(2));
    Cbx_Moyen = new QComboBox(this);
    Cbx_Moyen->setObjectName(QStringLiteral("Cbx_Moyen"));
    Cbx_Moyen->setEditable(true);
    Cbx_Moyen->addItems({QStringLiteral("virement"), QStringLiteral("chèque"),
                         QStringLiteral("carte bancaire"), QStringLiteral("espèces")});
    BBTN_OK = OkButton(this);
    BBTN_Annuler = CancelButton(this);
    auto* form = new QFormLayout;
    form->addRow(Caption(QStringLiteral("&Date du paiement"), edt_Date, this), edt_Date);
    form->addRow(Caption(QStringLiteral("&Montant reçu (€)"), edt_Montant, this), edt_Montant);
    form->addRow(Caption(QStringLiteral("M&oyen de paiement"), Cbx_Moyen, this), Cbx_Moyen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({BBTN_OK, BBTN_Annuler}));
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
