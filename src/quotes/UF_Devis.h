#pragma once
#include <QVector>
#include <memory>

#include "platform/CheckedDialog.h"
#include "quotes/Quotes.h"
#include "quotes/UF_Previsu.h"

class Grid;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// Column widths and captions of a view; the grid emptied to 16 rows.
void PrepareQuoteGrid(Grid* grid, int view);

// The quote window: one quote at a time, its general information, its lines in four categories
// priced as they are typed, the summary with margin and VAT, and the notes.
class Tfrm_Devis : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Devis(QWidget* parent = nullptr);
    ~Tfrm_Devis() override;

    // The number of the quote shown; 0 when none.
    int NumDevis() const { return sheet_ ? sheet_->number() : 0; }
    const QuoteSheet& sheet() const { return *sheet_; }
    // What "fill them in now" opens when a client's quote is issued without SIRET or trade name.
    void setDetailsEditor(DetailsEditor editor) { detailsEditor_ = std::move(editor); }
    // What « Facturer ce devis » opens for the quote shown; the button shows only with one.
    using QuoteInvoicer = std::function<void(int quote, QWidget* parent)>;
    void setInvoicer(QuoteInvoicer invoicer);
    int view() const { return sheet_->view(); }
    // The view selection flow, as a click on the view's label.
    void selectView(int view);

    QFrame* Panel1;
    QPushButton* Bbtn_Nouveau;
    QPushButton* BBTN_Modifier;
    QPushButton* BBTN_Liste;
    QToolButton* SpeedButton1;  // previous
    QToolButton* SpeedButton2;  // next
    QPushButton* BBTN_SupDevis;
    QPushButton* BBTN_Imprimer;
    QPushButton* BBTN_Mentions;
    QPushButton* BBTN_Facturer;
    QPushButton* BBTN_SupLigne;
    QVector<QLabel*> viewLabels;  // Label1..Label5
    QLabel* LabelActif = nullptr;

    QGroupBox* GroupBox1;
    QLabel* LBL_Client;
    QLabel* LBL_Cas;
    QLabel* LBL_Tva;
    QLabel* LBL_TxHorFactAvtMargeBen;
    QLabel* LBL_Marge;
    QLabel* LBL_TxHorFact;
    QLabel* Lbl_CoeffAvtMarge;
    QLabel* LBl_Coeff;
    QLabel* LBL_ST;
    QLabel* LBL_Reference;
    QLabel* captionCoeffAvtMarge;
    QLabel* captionCoeff;

    Grid* Grille;
    QLabel* Lbl_Notes;
    QPlainTextEdit* Memo1;
    QLabel* Lbl_Heures;
    QLineEdit* edt_Heures;
    QLabel* LBL_Total;
    QLineEdit* edt_Total;
    QLabel* Lbl_Devis;
    QLineEdit* edt_Devis;
    QPushButton* BBTN_Fermer;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void buildInformation();
    void buildGrid();
    void buildTotalsAndNotes();
    void arrange();
    void connectCommands();
    void setTabOrders();

    bool AfficheDevis(int num);
    void Label1Click(int view);
    void GrilleAfterEdit(int col, int row, const QString& value);
    void Bbtn_NouveauClick();
    void BBTN_ModifierClick();
    void BBTN_ListeClick();
    void BBTN_SupDevisClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BBTN_ImprimerClick();
    void BBTN_SupLigneClick();
    void EnregistreMemo();

    // Before a change to an issued quote: the question whether to issue it anew under a new
    // reference; false when the change must not happen.
    bool confirmEditIssued();
    void showQuote();
    void showHeader();
    void showView();
    void showRow(int row);
    void showGrid();
    void showTotals();

    std::unique_ptr<QuoteSheet> sheet_;
    DetailsEditor detailsEditor_;
    QuoteInvoicer invoicer_;
    bool firstTime_ = true;
    bool closed_ = false;
};
