#pragma once
#include <QDialog>

#include "quotes/QuoteReport.h"

class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// The preview of a printed quote: pages, printing through the print dialog, Word and PDF
// exports.
class Tfrm_Previsu : public QDialog {
    Q_OBJECT
public:
    Tfrm_Previsu(const QuoteReport& report, QWidget* parent = nullptr);
    ~Tfrm_Previsu() override;

    QString Titre;
    QPushButton* Btn_First;
    QPushButton* Button2;  // previous
    QPushButton* Button3;  // next
    QPushButton* Button4;  // last
    QPushButton* SB_Print;
    QPushButton* Button5;  // Word
    QPushButton* BBTN_Pdf;
    QPushButton* BBTN_Fermer;
    QPrintPreviewWidget* Preview;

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
    void exportTo(const QString& caption, const QString& extension, const QString& filter,
                  const QByteArray& bytes);

    QuoteReport report_;
    QPrinter* printer_;
};

// Shows the preview of a report, maximised and modal.
void ShowReportPreview(const QuoteReport& report, QWidget* parent);
