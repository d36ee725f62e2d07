#include "invoices/UF_ListeFactures.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "invoices/Invoices.h"
#include "platform/ButtonRow.h"

Tfrm_ListeFactures::Tfrm_ListeFactures(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("Frm_ListeFactures"));
    setWindowTitle(QStringLiteral("Liste des factures"));
    const QStringList captions{QStringLiteral("Numéro"),   QStringLiteral("Type"),
                               QStringLiteral("Client"),   QStringLiteral("Émise le"),
                               QStringLiteral("Échéance"), QStringLiteral("Total TTC"),
                               QStringLiteral("Reste dû"), QStringLiteral("État")};
    Grille = new QTableWidget(0, captions.size(), this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Liste des factures"));
    Grille->setHorizontalHeaderLabels(captions);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->verticalHeader()->setVisible(false);
    Grille->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    LBL_Totaux = new QLabel(this);
    LBL_Totaux->setObjectName(QStringLiteral("LBL_Totaux"));
    BBTN_Ouvrir = new QPushButton(QStringLiteral("Ouvrir"), this);
    BBTN_Ouvrir->setObjectName(QStringLiteral("BBTN_Ouvrir"));
    BBTN_Ouvrir->setDefault(true);
    BBTN_Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    BBTN_Fermer->setObjectName(QStringLiteral("BBTN_Fermer"));
    BBTN_Fermer->setAutoDefault(false);
    connect(BBTN_Ouvrir, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grille, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grille, 1);
    layout->addWidget(LBL_Totaux);
    layout->addLayout(ButtonRow({BBTN_Ouvrir, BBTN_Fermer}));
    resize(900, 460);

    prepare([this] {
        const InvoiceList list = ListInvoices();
        Grille->setRowCount(list.rows.size());
        for (int r = 0; r < list.rows.size(); ++r) {
            const InvoiceRow& row = list.rows[r];
            ids_ << row.id;
            QString state = InvoiceStatusLabel(row.status);
            if (row.status == InvoiceStatus::Paid && row.paidOn.isValid())
                state = QStringLiteral("Payée le %1 (%2)").arg(DateText(row.paidOn), row.means);
            const QStringList cells{row.number.isEmpty() ? QStringLiteral("—") : row.number,
                                    InvoiceKindLabel(row.kind),
                                    row.client,
                                    DateText(row.issued),
                                    DateText(row.due),
                                    FormatEuros(row.ttc),
                                    row.left > 0 ? FormatEuros(row.left) : QString(),
                                    state};
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                if (c == 5 || c == 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                if (row.status == InvoiceStatus::Overdue) item->setForeground(Qt::red);
                Grille->setItem(r, c, item);
            }
        }
        Grille->resizeColumnsToContents();
        Grille->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        LBL_Totaux->setText(QStringLiteral("Total dû : %1, dont en retard : %2")
                                .arg(FormatEuros(list.due), FormatEuros(list.overdue)));
        if (!ids_.isEmpty()) Grille->setCurrentCell(0, 0);
    });
}

int Tfrm_ListeFactures::selectedId() const {
    const int row = Grille->currentRow();
    return row >= 0 && row < ids_.size() ? ids_[row] : 0;
}
