#pragma once
#include <QColor>
#include <functional>

#include "platform/CheckedDialog.h"
#include "platform/Colours.h"

class CategoryLabel;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Preferences: the look of the screens (calm, or the original colours with the user's three),
// those three colours and the entrepreneur's details. However the dialog is closed, the look,
// the colours shown and the details typed are kept.
class Tfrm_preferences : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_preferences(QWidget* parent = nullptr);
    void done(int result) override;

private:
    QColor ChoisitCouleur(const QColor& current);
    void Enregistre();
    void chooseLook(Look look);
    void showSample();

    QFrame* Panel1 = nullptr;
    CategoryLabel* Lbl_Libelle = nullptr;
    CategoryLabel* Lbl_LibelleActif = nullptr;
    QRadioButton* RB_Sobre = nullptr;
    QRadioButton* RB_Origine = nullptr;
    QLabel* Lbl_Couleurs = nullptr;  // what the colours apply to
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QColor panel_, label_, activeLabel_;
    Look look_ = Look::Calm;
    bool stored_ = false;
};
