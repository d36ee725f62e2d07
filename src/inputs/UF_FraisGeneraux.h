#pragma once
#include "inputs/UF_RubricGrid.h"

class QPushButton;

// "Frais généraux de l'entreprise": the yearly overheads of the business, with the
// depreciation helper.
class Tfrm_FraisGeneraux : public RubricScreen {
    Q_OBJECT
public:
    explicit Tfrm_FraisGeneraux(QWidget* parent = nullptr);

    QPushButton* BBTN_AideAmort;

protected:
    void categorySelected(int category) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BBTN_AideAmortClick();
    // Slides the depreciation button along its strip to draw the eye.
    void animateHelpButton();
    int homeLeft() const;

    bool animating_ = false;
};
