/*
 * Builds the billing synthesis page once, when the dialog opens, shows it in a text browser and
 * prints it on demand. prepare turns the page lines into bytes, shows them as HTML, centres the
 * page, then writes the same bytes to the synthesis file. fitPage runs again on each resize of the
 * browser's viewport through eventFilter. BitBtn2Click prints a copy of the document with its side
 * margins removed. A static runner can take the place of the print dialog.
 */
#include "billing/UF_Synthese.h"

#include <QFrame>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>
#include <memory>

#include "billing/Synthesis.h"
#include "data/Errors.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {

// The page keeps a readable width in a wide window.
constexpr int WidestPage = 900;

// This function-local static is shared by every instance. It stays empty until
// SetPrintDialogRunner is called.
Tfrm_Synthese::PrintDialogRunner& Runner() {
    static Tfrm_Synthese::PrintDialogRunner runner;
    return runner;
}

bool RunPrintDialog(QPrinter& printer, QWidget* parent) {
    // A runner that is set replaces the dialog entirely, and its result alone decides whether
    // printing goes on.
    if (Runner()) return Runner()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimer la synthèse"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

void Tfrm_Synthese::SetPrintDialogRunner(PrintDialogRunner runner) {
    Runner() = std::move(runner);
}

Tfrm_Synthese::Tfrm_Synthese(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Synthese"));
    setWindowTitle(QStringLiteral("Synthèse des paramètres de facturation"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    WebBrowser1 = new QTextBrowser(Panel1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(QStringLiteral("Synthèse des paramètres de facturation"));
    // Clicked links are not followed, so the page never leaves the synthesis.
    WebBrowser1->setOpenLinks(false);
    SetBoxColours(WebBrowser1, CurrentPalette().page);
    // The filter sits on the viewport, whose resizes eventFilter turns into new margins.
    WebBrowser1->viewport()->installEventFilter(this);
    auto* panel = FlushColumn(Panel1);
    panel->addWidget(WebBrowser1);

    BitBtn2 = new QPushButton(QStringLiteral("&Imprimer"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("&Fermer"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, Guarded([this] { BitBtn2Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(Panel1, 1);
    layout->addLayout(ButtonRow({BitBtn2}, {BitBtn1}));
    ChainTabOrder({WebBrowser1, BitBtn2, BitBtn1});
    AllowGrowth(this, QSize(772, 562));

    prepare([&] {
        // The page as the file holds it; one that cannot be written is still shown and printed.
        const QByteArray page = SynthesisPageBytes(SynthesisPageLines());
        // The bytes are read as Latin-1, so accented letters show correctly only if the page is
        // written in that encoding.
        WebBrowser1->setHtml(QString::fromLatin1(page));
        // fitPage must run after setHtml, because setHtml replaces the document whose root frame
        // carries the margins.
        fitPage();
        RunGuarded([&] { WriteSynthesisPage(SynthesisPagePath(), page); }, this);
    });
    BitBtn1->setFocus();
}

void Tfrm_Synthese::fitPage() {
    QTextFrame* root = WebBrowser1->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    // In the calm look the page is on the calm ground, on screen and on paper.
    if (CurrentPalette().page.back.isValid()) format.setBackground(CurrentPalette().page.back);
    // For example, a 1300-pixel viewport gives (1300 - 900) / 2 = 200 on each side. A 700-pixel
    // viewport gives a negative value, which is clamped to 0.
    const int margin = std::max(0, (WebBrowser1->viewport()->width() - WidestPage) / 2);
    format.setLeftMargin(margin);
    format.setRightMargin(margin);
    root->setFrameFormat(format);
}

bool Tfrm_Synthese::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on, so the resize itself goes ahead.
    if (watched == WebBrowser1->viewport() && event->type() == QEvent::Resize) fitPage();
    return CheckedDialog::eventFilter(watched, event);
}

void Tfrm_Synthese::BitBtn2Click() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Synthèse des paramètres de facturation"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!RunPrintDialog(printer, this)) return;
    // Printed on the whole width of the paper.
    std::unique_ptr<QTextDocument> sheet(WebBrowser1->document()->clone());
    QTextFrameFormat format = sheet->rootFrame()->frameFormat();
    format.setLeftMargin(0);
    format.setRightMargin(0);
    sheet->rootFrame()->setFrameFormat(format);
    sheet->print(&printer);
    // The throw leaves through the Guarded wrapper set up in the constructor.
    if (printer.printerState() == QPrinter::Error)
        throw VelmoError(QStringLiteral("La synthèse n'a pas pu être imprimée."));
}
