/*
 * Builds the « Liste des factures » dialog: a read-only grid with one row per entry from
 * ListInvoices(), a card with the totals due and overdue, and the Ouvrir and Fermer buttons. The
 * grid is filled inside prepare(), so an error raised while listing is kept and shown when the
 * dialog is asked to open, rather than escaping the constructor. Each row's invoice id is appended
 * to ids_ in the same order as the rows, and selectedId() maps the current row back through it.
 * Ouvrir or a double-click accepts the dialog, and the caller then reads selectedId().
 */
#include "invoices/UF_ListeFactures.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/FigureText.h"
#include "invoices/Invoices.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "platform/ScreenParts.h"

namespace {

// Indexes in the order the columns are passed to setColumns below. ColClient is the stretch
// column, and ColState is the one cell flagged differently in overdue rows.
enum Column { ColNumber, ColKind, ColClient, ColIssued, ColDue, ColTtc, ColLeft, ColState };

// Cents are whole hundredths, so dividing by 100.0 gives the amount in units for CentsText; for
// example, 12345 becomes 123.45.
QString Money(Cents amount) {
    return CentsText(amount / 100.0);
}

}  // namespace

Tfrm_ListeFactures::Tfrm_ListeFactures(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("Frm_ListeFactures"));
    setWindowTitle(QStringLiteral("Liste des factures"));
    // Figure columns are text columns aligned right, so that amounts line up on their last digit.
    auto figure = [](const QString& caption, int width) {
        GridColumn c = GridColumn::text(caption, width, false);
        c.alignRight = true;
        return c;
    };
    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Liste des factures"));
    Grille->setColumns({GridColumn::text(QStringLiteral("Numéro"), 90, false),
                        GridColumn::text(QStringLiteral("Type"), 120, false),
                        GridColumn::text(QStringLiteral("Client"), 160, false),
                        GridColumn::text(QStringLiteral("Émise le"), 80, false),
                        GridColumn::text(QStringLiteral("Échéance"), 80, false),
                        figure(QStringLiteral("Total TTC"), 100),
                        figure(QStringLiteral("Reste dû"), 100),
                        GridColumn::text(QStringLiteral("État"), 90, false)});
    // Whole rows are selected and nothing can be edited. Tab leaves the grid instead of moving
    // from cell to cell, so the chained tab order reaches the buttons.
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->setStretchColumn(ColClient);
    Grille->setTabKeyNavigation(false);
    Grille->applyPalette(CurrentPalette());
    auto* totalsCard = new QFrame(this);
    totalsCard->setFrameShape(QFrame::StyledPanel);
    SetPanelTone(totalsCard, CurrentPalette().resultField);
    LBL_Totaux = new QLabel(totalsCard);
    LBL_Totaux->setObjectName(QStringLiteral("LBL_Totaux"));
    auto* totalsLayout = new QVBoxLayout(totalsCard);
    totalsLayout->setContentsMargins(10, 4, 10, 4);
    totalsLayout->addWidget(LBL_Totaux);
    BBTN_Ouvrir = new QPushButton(QStringLiteral("Ouvrir"), this);
    BBTN_Ouvrir->setObjectName(QStringLiteral("BBTN_Ouvrir"));
    BBTN_Ouvrir->setDefault(true);
    BBTN_Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    BBTN_Fermer->setObjectName(QStringLiteral("BBTN_Fermer"));
    BBTN_Fermer->setAutoDefault(false);
    connect(BBTN_Ouvrir, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click opens like Ouvrir. The row and column it passes are ignored by accept(), and
    // selectedId() reads the current row.
    connect(Grille, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(Grille, 1);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(totalsCard);
    layout->addLayout(totals);
    layout->addLayout(ButtonRow({BBTN_Ouvrir, BBTN_Fermer}));
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(CentredRow(card, 1320), 1);
    ChainTabOrder({Grille, BBTN_Ouvrir, BBTN_Fermer});
    AllowGrowth(this, QSize(900, 460));

    // Every read of the invoices happens inside this step. If ListInvoices() throws, the step
    // stops, the error is kept, and exec() shows it instead of opening the dialog.
    prepare([this] {
        const InvoiceList list = ListInvoices();
        const Palette& palette = CurrentPalette();
        Grille->setRowCount(list.rows.size());
        for (int r = 0; r < list.rows.size(); ++r) {
            const InvoiceRow& row = list.rows[r];
            // ids_[r] holds the id of grid row r. selectedId() depends on this order.
            ids_ << row.id;
            QString state = InvoiceStatusLabel(row.status);
            // A paid invoice with a valid payment date shows that date and the means instead of
            // the plain status label. Without a valid date it keeps the label.
            if (row.status == InvoiceStatus::Paid && row.paidOn.isValid())
                state = QStringLiteral("Payée le %1 (%2)").arg(DateText(row.paidOn), row.means);
            // An empty number is shown as a dash.
            const QStringList cells{row.number.isEmpty() ? QStringLiteral("—") : row.number,
                                    InvoiceKindLabel(row.kind),
                                    row.client,
                                    DateText(row.issued),
                                    DateText(row.due),
                                    Money(row.ttc),
                                    row.left > 0 ? Money(row.left) : QString(),
                                    state};
            for (int c = 0; c < cells.size(); ++c) {
                // Every cell of an overdue row gets the overdue text colour. The flag passed is
                // true only for the state column.
                Grille->setCells(c, r, cells[c]);
                // Past its due date: in the overdue colour, and « En retard » says it too.
                if (row.status == InvoiceStatus::Overdue)
                    Grille->setCellText(c, r, palette.overdue.text, c == ColState);
            }
        }
        // Each column as wide as what it shows; the client's takes what is left.
        QVector<int> widths;
        const QFontMetrics metrics(Grille->font());
        QFont bold = Grille->font();
        bold.setBold(true);
        // Each width starts at the column's declared width as a minimum and grows to the widest
        // displayed text plus 14 pixels. Bold cells are measured in the bold font. For example, a
        // declared width of 80 and a text measuring 92 give 106.
        for (int c = 0; c < Grille->columnCount(); ++c) {
            int width = Grille->columnSpec(c).width;
            for (int r = 0; r < Grille->rowCount(); ++r)
                width = std::max(width, QFontMetrics(Grille->cellBold(c, r) ? bold : Grille->font())
                                                .horizontalAdvance(Grille->displayText(c, r)) +
                                            14);
            widths << width;
        }
        Grille->setColumnWidths(widths);
        // The no-break spaces keep each French colon on the same line as the word before it.
        LBL_Totaux->setText(
            QStringLiteral("Total dû\u00a0: <b>%1</b>, dont en retard\u00a0: <b>%2</b>")
                .arg(Money(list.due), Money(list.overdue)));
        // The first row is made current so that Ouvrir works at once. With no rows nothing is
        // selected, and selectedId() returns 0.
        if (!ids_.isEmpty()) Grille->setCurrentCell(0, 0);
    });
    Grille->setFocus();
}

int Tfrm_ListeFactures::selectedId() const {
    const int row = Grille->currentRow();
    // Returns 0 when there is no current row (-1) or the row has no stored id.
    return row >= 0 && row < ids_.size() ? ids_[row] : 0;
}
