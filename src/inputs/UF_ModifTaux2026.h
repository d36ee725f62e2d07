#pragma once
#include <QVector>

#include "inputs/ContributionRuleSets.h"
#include "platform/CheckedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Modification des taux — règles 2026": every figure of the 2026 rules, grouped by
// contribution, written for every project and for the future ones.
class Tfrm_ModifTaux2026 : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_ModifTaux2026(QWidget* parent = nullptr);

    QLabel* Lbl_Jeu;                  // which rules these figures are
    QVector<QLineEdit*> Edt_Chiffre;  // in the order of SocialRules2026Figures()
    QPushButton* BBTN_Modele;         // the model's figures back into the fields
    QPushButton* NxButton2;           // update every project
    QPushButton* BitBtn1;             // cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NxButton2Click();
    void showFigures(const SocialRules2026& rules);
    QString shownText(int index, const SocialRules2026& rules) const;

    SocialRules2026 stored_;
};
