#pragma once
#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The project chooser: lists the projects folder, returns the chosen folder, deletes a project
// with the Delete key.
class Tfrm_ChoixDossier : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ChoixDossier(QWidget* parent = nullptr);

    void SetChemin(const QString& path);
    QString getChemin() const { return Chemin; }
    void RemplitListe();
    QString CheminListe() const;  // the full path of the selected entry; empty without one

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BBTN_OKClick();
    void SupprimeDossier();
    QString SelectedName() const;

    QPlainTextEdit* Memo1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* BBTN_OK = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QString Chemin;
    QString listed_;  // the folder shown, ending with "/"
};
