#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The new-project dialog: the project's name and the entrepreneur's details. OK creates the
// project, makes it current and stores the details; the dialog stays open on an error.
class Tfrm_Nouveau : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Nouveau(QWidget* parent = nullptr);

private:
    void BitBtn1Click();

    QLabel* Label1 = nullptr;
    QLineEdit* edt_NomProjet = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
