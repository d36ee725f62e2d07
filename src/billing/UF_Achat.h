#pragma once
#include "billing/Supplies.h"
#include "platform/CheckedDialog.h"

class NumberField;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Achat de fournitures": the supplies bought in the year, known by their amount or by the share
// of turnover usual in the trade, and the resale coefficient that follows from the suppliers'
// discount. Stored when the dialog closes.
class Tfrm_Achat : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Achat(QWidget* parent = nullptr);

    int selectedMode() const;  // 0 while none is chosen
    // Chooses a mode as a click on its item does.
    void selectMode(int mode);

    QGroupBox* RG_Mode;
    QRadioButton* Item0;  // amount
    QRadioButton* Item1;  // share of turnover
    QFrame* PN_Pourcentage;
    NumberField* edt_PourcentageProfession;
    QFrame* PN_Montant;
    NumberField* edt_MontantHT;
    NumberField* edt_Pourcentage;
    QLineEdit* edt_Coefficient;
    QLineEdit* edt_CAHT;
    QPushButton* BBTN_Fermer;

protected:
    void done(int result) override;

private:
    void buildModes();
    void buildFields();
    void placeWidgets();
    void RG_ModeClick(int index);
    void edt_MontantHTExit(double amount);
    void edt_PourcentageExit(double discount);
    void edt_PourcentageProfessionExit(double share);
    // The coefficient and the turnover follow `next`, which then becomes the dialog's values.
    void UpdateSuppliesFigures(SuppliesForm next);
    void showForm(const SuppliesForm& form);

    ProjectFigures figures_;
    SuppliesForm form_;
    QButtonGroup* group_;
    bool closed_ = false;
    bool saveFailed_ = false;
};
