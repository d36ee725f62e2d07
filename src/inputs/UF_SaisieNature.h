#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The name of a new nature line: starts with a capital and goes on in lower case as typed.
class TFrm_SaisieNature : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SaisieNature(QWidget* parent = nullptr);
    QString name() const;

    QLineEdit* edt_Nature;
    QPushButton* BBTN_Ok;
    QPushButton* BBTN_Annuler;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the name dialog; false when cancelled. The name is returned as typed (maybe empty).
bool AskNatureName(QString* name, QWidget* parent = nullptr);
