#pragma once
#include <QColor>
#include <functional>

#include "platform/CheckedDialog.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Preferences: the three display colours and the entrepreneur's details. However the dialog is
// closed, the colours shown and the details typed are kept.
class Tfrm_preferences : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_preferences(QWidget* parent = nullptr);
    void done(int result) override;

private:
    QColor ChoisitCouleur(const QColor& current);
    void Enregistre();

    QFrame* Panel1 = nullptr;
    QLabel* Lbl_Libelle = nullptr;
    QLabel* Lbl_LibelleActif = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QColor panel_, label_, activeLabel_;
    bool stored_ = false;
};
