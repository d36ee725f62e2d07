#pragma once
#include <QStringList>
#include <QVector>
#include <functional>

#include "inputs/ContributionRates.h"
#include "platform/CheckedDialog.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The keys of a rate dialog's fields: the up and down arrows move between the fields, a typed
// comma or full stop becomes the locale's decimal separator where decimals are taken. True when
// the key was handled.
bool RateFieldKey(QLineEdit* edit, QKeyEvent* key, bool decimals);
// The value typed in a field; on a refusal the field takes the focus with its text selected, and
// the French message goes on.
double ReadRateField(QLineEdit* edit, const std::function<double(const QString&)>& parse);
// A rate dialog's commands: NxButton2, which updates every project, and BitBtn1, which cancels.
void MakeRateDialogButtons(QDialog* dialog, QPushButton*& update, QPushButton*& cancel);
// Runs an update across projects, showing its progress project by project, then says how it
// went and what was updated.
void RunRateUpdate(QWidget* parent,
                   const std::function<RateUpdateReport(const RateUpdateProgress&)>& update);

// "Modification des taux de base": the ceilings, the minimum wage and the fixed rates of the
// original rules, written for every project and for the future ones.
class Tfrm_ModifTaux : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_ModifTaux(QWidget* parent = nullptr);

    QLabel* Lbl_Jeu;  // which rules these rates are
    QVector<QLabel*> labels;
    QVector<QLineEdit*> NxNumberEdit;  // NxNumberEdit1..NxNumberEdit14, keys 0..13
    QPushButton* NxButton2;            // update every project
    QPushButton* BitBtn1;              // cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NxButton2Click();
    QString shownText(int index) const;

    BaseRates stored_{};
};
