/*
 * Shows the project's quotes in a read-only grid and hands the chosen quote number back to the
 * caller. The grid has one row per entry from ListQuotes, with number, surname, first name and
 * reference columns, and is filled in the callback given to prepare. Clicking the select button,
 * pressing Enter or double-clicking a row accepts the dialog. The caller then reads
 * selectedNumber, which takes column 0 of the current row.
 */
#include "quotes/UF_ListeDevis.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/CurrentProject.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "platform/ScreenParts.h"
#include "quotes/Quotes.h"

Tfrm_ListeDevis::Tfrm_ListeDevis(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("Frm_ListeDevis"));
    setWindowTitle(QStringLiteral("Liste des devis"));

    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Liste des devis"));
    Grille->setColumns({GridColumn::integer(QStringLiteral("Num"), 80, false),
                        GridColumn::text(QStringLiteral("Nom"), 230, false),
                        GridColumn::text(QStringLiteral("Prénom"), 200, false),
                        GridColumn::text(QStringLiteral("Référence"), 110, false)});
    // The grid is only for choosing, so whole rows are selected and no cell can be edited.
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->setStretchColumn(1);
    Grille->setTabKeyNavigation(false);
    // A list to choose from: the original yellow, or the palette's grid.
    if (CurrentLook() == Look::Original)
        SetBoxColours(Grille, ColourFromBgr(TotalCellColour), Qt::black);
    else
        Grille->applyPalette(CurrentPalette());

    BBTN_Selectionner = new QPushButton(QStringLiteral("Sélectionner ce devis"), this);
    BBTN_Selectionner->setObjectName(QStringLiteral("BBTN_Selectionner"));
    // As the default button, it is pressed by Enter from the grid. Since Quitter is not
    // auto-default, Enter still selects even when Quitter has focus.
    BBTN_Selectionner->setDefault(true);
    BBTN_Quitter = new QPushButton(QStringLiteral("Quitter sans sélectionner"), this);
    BBTN_Quitter->setObjectName(QStringLiteral("BBTN_Quitter"));
    BBTN_Quitter->setAutoDefault(false);
    connect(BBTN_Selectionner, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBTN_Quitter, &QPushButton::clicked, this, &QDialog::reject);
    // The first click of a double click makes that row current, so selectedNumber returns the
    // double-clicked quote.
    connect(Grille, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(Grille, 1);
    layout->addLayout(ButtonRow({BBTN_Selectionner, BBTN_Quitter}));
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(CentredRow(card, 1100), 1);
    ChainTabOrder({Grille, BBTN_Selectionner, BBTN_Quitter});
    AllowGrowth(this, QSize(696, 454));

    prepare([this] {
        const QVector<QuoteListEntry> list = ListQuotes();
        Grille->setRowCount(list.size());
        for (int r = 0; r < list.size(); ++r) {
            Grille->setCells(0, r, QString::number(list[r].num));
            Grille->setCells(1, r, list[r].nom);
            Grille->setCells(2, r, list[r].prenom);
            Grille->setCells(3, r, list[r].reference);
        }
        // Making the first row current lets Enter select at once. With an empty list no row is
        // current, so currentRow stays -1.
        if (!list.isEmpty()) Grille->setCurrentCell(0, 0);
    });
    Grille->setFocus();
}

int Tfrm_ListeDevis::selectedNumber() const {
    const int row = Grille->currentRow();
    // This covers no current row (-1) or a stale row index, and answers 0 instead of reading a
    // missing cell.
    if (row < 0 || row >= Grille->rowCount()) return 0;
    return Grille->integer(0, row);
}
