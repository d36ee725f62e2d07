#pragma once
#include "platform/CheckedDialog.h"

class Grid;
class QPushButton;

// Every quote of the project, newest number first; hands the chosen number back.
class Tfrm_ListeDevis : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_ListeDevis(QWidget* parent = nullptr);

    // The number of the selected row; 0 when the list is empty.
    int selectedNumber() const;

    Grid* Grille;
    QPushButton* BBTN_Selectionner;
    QPushButton* BBTN_Quitter;
};
