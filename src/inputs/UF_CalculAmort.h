#pragma once
#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Calcul des amortissements": works out the yearly depreciation of an asset already owned or
// to be bought (from 1 January of this year, the first year's share said in one line), and
// reports it, in whole euros, into the overheads line it was opened from.
class Tfrm_CalculAmort : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_CalculAmort(QWidget* parent = nullptr);

    // The line the amount goes to: its name, empty when no named line is chosen, and what writes
    // the amount there (an error it raises is shown and the dialog stays open).
    void setTargetLine(const QString& name, std::function<void(qint64 euros)> report);

    // Reads the fields and writes the result lines (when both amounts are whole numbers).
    void CalculeAmortissement();
    int itemIndex() const;  // -1 while no type is chosen
    // The yearly amount the fields give; none while they give none.
    std::optional<double> amount() const;
    // "Reporter dans la ligne": writes the amount into the line and closes.
    void BBTN_ReporterClick();

    QGroupBox* RadioGroup1;
    QRadioButton* Item0;
    QRadioButton* Item1;
    QWidget* PN_date;
    QDateEdit* DateTimePicker1;
    QWidget* PN_Reste;
    QLineEdit* edt_PxAchat;
    QLineEdit* edt_Duree;
    QLabel* Lbl_Resultat;
    QLabel* Lbl_Prorata;  // how much of the first year counts
    QLabel* Lbl_Report;   // where the amount goes, or why it cannot go
    QPushButton* BBTN_Reporter;
    QPushButton* BBTN_Fermer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildChoices();
    void buildFields();
    void placeWidgets();
    void RadioGroup1Click(int item);
    void showReport();
    QButtonGroup* group_;
    QString targetName_;
    std::function<void(qint64)> report_;
};
