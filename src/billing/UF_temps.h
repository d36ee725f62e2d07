#pragma once
#include <memory>

#include "billing/TimeTotals.h"
#include "platform/CheckedDialog.h"

class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// "Temps productif annuel du chef d'entreprise": the working year in ten counts, some typed, the
// others derived, beside a help page on where the time goes. Each count typed is stored at once
// with the time totals. F12 shows the four time totals as they were at opening.
class Tfrm_Temps : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Temps(QWidget* parent = nullptr);
    ~Tfrm_Temps() override;

    const TimeSheet& sheet() const { return *sheet_; }

    QLabel* Label5;
    Grid* Grille;
    QFrame* Panel2;
    QLineEdit* Edt_RemTpsDir;
    QLineEdit* edt_RemTpsProd;
    QLineEdit* Edt_TpsImprod;
    QLineEdit* Edt_TpsProd;
    QTextEdit* RE_Expl;   // help
    QPushButton* Panel1;  // close

protected:
    void done(int result) override;

private:
    void buildGrid();
    void buildTotals();
    void placeWidgets();
    bool GrilleBeforeEdit(int col, int row) const;
    void GrilleAfterEdit(int col, int row, const QString& value);
    void calculenbheures();  // shows the sheet's counts
    void FormClose();

    std::unique_ptr<TimeSheet> sheet_;
    bool closed_ = false;
};
