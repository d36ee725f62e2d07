#pragma once
#include <QStringList>
#include <QVector>

#include "inputs/ContributionRates.h"
#include "platform/CheckedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Modification des taux de base": the ceilings, the minimum wage and the fixed rates of the
// contributions, written for every project and for the future ones.
class Tfrm_ModifTaux : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_ModifTaux(QWidget* parent = nullptr);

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
