#pragma once
#include <QColor>
#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The colour chooser of the preferences: returns true and sets `chosen` when the user confirms.
// Tests replace it; an empty chooser restores the platform's colour dialog.
using ColourChooser = std::function<bool(QColor& chosen, QWidget* parent)>;
void SetColourChooser(ColourChooser chooser);

// Preferences: the three display colours and the entrepreneur's details. However the dialog is
// closed, the colours shown and the details typed are kept.
class Tfrm_preferences : public QDialog {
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
