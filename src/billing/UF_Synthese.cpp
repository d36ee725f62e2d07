#include "billing/UF_Synthese.h"

#include <QFrame>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "billing/Synthesis.h"
#include "data/Errors.h"
#include "platform/ButtonRow.h"
#include "platform/Guard.h"

namespace {

Tfrm_Synthese::PrintDialogRunner& Runner() {
    static Tfrm_Synthese::PrintDialogRunner runner;
    return runner;
}

bool RunPrintDialog(QPrinter& printer, QWidget* parent) {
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
    WebBrowser1->setOpenLinks(false);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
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
    setTabOrder(WebBrowser1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
    resize(772, 562);

    prepare([&] {
        // The page as the file holds it; one that cannot be written is still shown and printed.
        const QByteArray page = SynthesisPageBytes(SynthesisPageLines());
        WebBrowser1->setHtml(QString::fromLatin1(page));
        RunGuarded([&] { WriteSynthesisPage(SynthesisPagePath(), page); }, this);
    });
    BitBtn1->setFocus();
}

void Tfrm_Synthese::BitBtn2Click() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Synthèse des paramètres de facturation"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!RunPrintDialog(printer, this)) return;
    WebBrowser1->document()->print(&printer);
    if (printer.printerState() == QPrinter::Error)
        throw VelmoError(QStringLiteral("La synthèse n'a pas pu être imprimée."));
}
