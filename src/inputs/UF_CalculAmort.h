#pragma once
#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Calcul des amortissements": works out the yearly depreciation of an asset already owned or
// to be bought; stores nothing.
class Tfrm_CalculAmort : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_CalculAmort(QWidget* parent = nullptr);

    // Reads the fields and writes the result line (when both amounts are whole numbers).
    void CalculeAmortissement();
    int itemIndex() const;  // -1 while no type is chosen

    QGroupBox* RadioGroup1;
    QRadioButton* Item0;
    QRadioButton* Item1;
    QWidget* PN_date;
    QDateEdit* DateTimePicker1;
    QWidget* PN_Reste;
    QLineEdit* edt_PxAchat;
    QLineEdit* edt_Duree;
    QLabel* Lbl_Resultat;
    QPushButton* BBTN_Fermer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildChoices();
    void buildFields();
    void placeWidgets();
    void RadioGroup1Click(int item);
    QButtonGroup* group_;
};
