#include "quotes/UF_Previsu.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "quotes/QuotePrint.h"

namespace {
QPushButton* BarButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A4, the coordinates from the paper's corner, as the page is laid out.
void SetUpPrinter(QPrinter& printer, const QString& title) {
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    printer.setDocName(title);
}
}  // namespace

Tfrm_Previsu::Tfrm_Previsu(const QuoteReport& report, QWidget* parent)
    : QDialog(parent), Titre(report.title), report_(report) {
    setObjectName(QStringLiteral("frm_Previsu"));
    setWindowTitle(QStringLiteral("Prévisualisation de l'impression"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    buildBar();
    buildPreview();
    arrange();
    connectCommands();
}

void Tfrm_Previsu::buildBar() {
    Btn_First = BarButton(this, QStringLiteral("Btn_First"), QStringLiteral("Début"));
    Button2 = BarButton(this, QStringLiteral("Button2"), QStringLiteral("Précédent"));
    Button3 = BarButton(this, QStringLiteral("Button3"), QStringLiteral("Suivant"));
    Button4 = BarButton(this, QStringLiteral("Button4"), QStringLiteral("Fin"));
    SB_Print = BarButton(this, QStringLiteral("SB_Print"), QStringLiteral("&Imprimer"));
    SB_Print->setToolTip(QStringLiteral("Imprimer le document"));
    Button5 = BarButton(this, QStringLiteral("Button5"), QStringLiteral("Exporter vers WORD"));
    BBTN_Pdf = BarButton(this, QStringLiteral("BBTN_Pdf"), QStringLiteral("Exporter en PDF"));
    BBTN_Fermer = BarButton(this, QStringLiteral("BBTN_Fermer"), QStringLiteral("&Fermer"));
}

void Tfrm_Previsu::buildPreview() {
    printer_ = new QPrinter(QPrinter::ScreenResolution);
    SetUpPrinter(*printer_, Titre);
    Preview = new QPrintPreviewWidget(printer_, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAccessibleName(QStringLiteral("Aperçu du devis"));
    Preview->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        RunGuarded([&] { PaintQuoteSheet(painter, *printer, report_); }, this);
    });
}

void Tfrm_Previsu::arrange() {
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {Btn_First, Button2, Button3, Button4, SB_Print, Button5, BBTN_Pdf})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(BBTN_Fermer);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(Preview, 1);
    resize(900, 1000);
}

void Tfrm_Previsu::connectCommands() {
    connect(Btn_First, &QPushButton::clicked, this, [this] { Preview->setCurrentPage(1); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { Preview->setCurrentPage(qMax(1, Preview->currentPage() - 1)); });
    connect(Button3, &QPushButton::clicked, this, [this] {
        Preview->setCurrentPage(qMin(Preview->pageCount(), Preview->currentPage() + 1));
    });
    connect(Button4, &QPushButton::clicked, this,
            [this] { Preview->setCurrentPage(Preview->pageCount()); });
    connect(SB_Print, &QPushButton::clicked, this, Guarded([this] { SB_PrintClick(); }));
    connect(Button5, &QPushButton::clicked, this, Guarded([this] { Button5Click(); }));
    connect(BBTN_Pdf, &QPushButton::clicked, this, Guarded([this] { BBTN_PdfClick(); }));
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::accept);
}

Tfrm_Previsu::~Tfrm_Previsu() {
    delete Preview;
    delete printer_;
}

void Tfrm_Previsu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Preview->setFocus();
}

void Tfrm_Previsu::SB_PrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, Titre);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimer le devis"));
    if (dialog.exec() != QDialog::Accepted) return;
    printOn(printer);
}

void Tfrm_Previsu::printOn(QPrinter& printer) {
    PrintPages(printer, [this](QPainter& painter, QPagedPaintDevice& device) {
        PaintQuoteSheet(painter, device, report_);
    });
}

void Tfrm_Previsu::exportTo(const QString& caption, const QString& extension, const QString& filter,
                            const QByteArray& bytes) {
    QString path =
        Dialogs::AskSaveFileName(caption, ProposedExportPath(report_, extension), filter, this);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += extension;
    SaveExport(path, bytes);
    Dialogs::ShowInfo(
        QStringLiteral("Le devis est enregistré dans « %1 ».").arg(QDir::toNativeSeparators(path)),
        this);
}

void Tfrm_Previsu::Button5Click() {
    exportTo(QStringLiteral("Exporter vers WORD"), QStringLiteral(".docx"),
             QStringLiteral("Document Word (*.docx)"), QuoteDocument(report_).package());
}

void Tfrm_Previsu::BBTN_PdfClick() {
    exportTo(QStringLiteral("Exporter en PDF"), QStringLiteral(".pdf"),
             QStringLiteral("Document PDF (*.pdf)"), QuotePdf(report_));
}

void ShowReportPreview(const QuoteReport& report, QWidget* parent) {
    Tfrm_Previsu preview(report, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}
