#pragma once
#include "platform/CheckedDialog.h"

class Grid;
class QLabel;
class QPushButton;

// « Liste des factures »: every invoice and credit note, drafts first then by number, with what is
// left to pay, the overdue ones in red, and the totals due.
class Tfrm_ListeFactures : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_ListeFactures(QWidget* parent = nullptr);
    int selectedId() const;  // 0 when none

    Grid* Grille;
    QLabel* LBL_Totaux;
    QPushButton* BBTN_Ouvrir;
    QPushButton* BBTN_Fermer;

private:
    QVector<int> ids_;
};
