#pragma once
#include <QDate>
#include <QDialog>
#include <functional>

#include "documents/ClientDocument.h"
#include "quotes/QuoteReport.h"

class QButtonGroup;
class QPagedPaintDevice;
class QPainter;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QRadioButton;

// Opens the entrepreneur's details for editing; true when they were stored.
using DetailsEditor = std::function<bool(QWidget* parent)>;

// The preview of a quote with its two documents: « Devis client », what the client receives
// (the default), and « Fiche de chiffrage », the craftsman's costing sheet. Printing and both
// exports follow the choice; printing or exporting the client's quote issues it.
class Tfrm_Previsu : public QDialog {
    Q_OBJECT
public:
    // `client` as BuildClientQuote made it for today; `editDetails` is what "fill them in now"
    // opens when the quote is issued without SIRET or trade name.
    Tfrm_Previsu(const QuoteReport& report, const ClientDocument& client, QWidget* parent = nullptr,
                 DetailsEditor editDetails = {});
    ~Tfrm_Previsu() override;

    QString Titre;  // the document shown, as its file is named
    QRadioButton* RB_Client;
    QRadioButton* RB_Fiche;
    QPushButton* Btn_First;
    QPushButton* Button2;  // previous
    QPushButton* Button3;  // next
    QPushButton* Button4;  // last
    QPushButton* SB_Print;
    QPushButton* Button5;  // Word
    QPushButton* BBTN_Pdf;
    QPushButton* BBTN_Fermer;
    QPrintPreviewWidget* Preview;

    bool clientChosen() const;
    const ClientDocument& clientDocument() const { return client_; }
    // The export steps of the buttons, each asking where to write.
    void Button5Click();
    void BBTN_PdfClick();
    // Printing once the print dialog has said where; a French message when it fails.
    void printOn(QPrinter& printer);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildBar();
    void buildPreview();
    void arrange();
    void connectCommands();

    void SB_PrintClick();
    void choiceChanged();
    void paint(QPainter& painter, QPagedPaintDevice& device);
    // Before the client's quote is first issued: when the SIRET or the trade name is missing,
    // asks whether to fill them in now; false when nothing must be issued yet.
    bool readyToIssue();
    // Issues the client's quote (the first time), runs `deliver` with it, and keeps the issue
    // only when `deliver` went through.
    void issue(const std::function<void(const ClientDocument&)>& deliver);
    void exportTo(const QString& caption, const QString& extension, const QString& filter,
                  const std::function<QByteArray(const ClientDocument&)>& client,
                  const std::function<QByteArray()>& sheet);

    QuoteReport report_;
    ClientDocument client_;
    QDate day_;
    DetailsEditor editDetails_;
    QButtonGroup* choice_;
    QPrinter* printer_;
};

// Builds both documents of stored quote `num` and shows their preview, maximised and modal.
void ShowReportPreview(int num, QWidget* parent, DetailsEditor editDetails = {});
