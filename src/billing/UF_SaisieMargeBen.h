#pragma once
#include <QDialog>

class NumberField;
class QLabel;
class QPushButton;

// "Pourcentage de marge bénéficiaire du chiffre d'affaires": the profit margin wanted, typed as a
// whole percentage of the price and stored as a percentage of cost when the dialog closes.
class Tfrm_saisiemargeben : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_saisiemargeben(QWidget* parent = nullptr);

    QLabel* Label1;
    NumberField* edt_PourcentageProfession;
    QLabel* Lbl_SurDebourse;  // the same margin as a percentage of cost, while typing
    QPushButton* BBTN_Fermer;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void edt_PourcentageProfessionChange();
    bool closed_ = false;
    bool saveFailed_ = false;
};
