#pragma once
#include <functional>

#include "platform/CheckedDialog.h"

class QFrame;
class QPrinter;
class QPushButton;
class QTextBrowser;

// "Synthèse des paramètres de facturation": every billing figure of both cases on one page,
// written to Synthese.htm when the window opens and shown in it; "Imprimer" prints the page or
// saves it as PDF through the print dialog.
class Tfrm_Synthese : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Synthese(QWidget* parent = nullptr);

    QFrame* Panel1;
    QTextBrowser* WebBrowser1;
    QPushButton* BitBtn2;  // "Imprimer"
    QPushButton* BitBtn1;  // close

    void BitBtn2Click();

    // Replaces the print dialog (tests): returns true when the printer is to print.
    using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void SetPrintDialogRunner(PrintDialogRunner runner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPage();  // centres the page in the window at a readable width
};
