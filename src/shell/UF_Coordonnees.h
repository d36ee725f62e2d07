#pragma once
#include "platform/CheckedDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The entrepreneur's details of the current project: "OK" stores them, cancel stores nothing.
class Tfrm_Coordonnees : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Coordonnees(QWidget* parent = nullptr);

    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private slots:
    void BitBtn1Click();
};
