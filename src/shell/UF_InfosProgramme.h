#pragma once
#include "platform/CheckedDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The presentation of the program, read from Aide/presentation.rtf. A missing document is
// shown as an error when the window is asked to open, and the window does not open.
class Tfrm_InfosProgramme : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_InfosProgramme(QWidget* parent = nullptr);

    QTextEdit* RichEdit1;
    QCheckBox* CheckBox1;
    QLabel* LBL_Mail;
    QPushButton* BitBtn1;
    bool Maj = true;  // until the first show

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};
