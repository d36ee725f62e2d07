/*
 * A preview dialog that shows either the client quote or the costing sheet of one quote, switched
 * by two radio buttons. choiceChanged sets the title and document name and asks the preview to
 * repaint; its paintRequested handler calls paint, which draws whichever is chosen. Printing and
 * both exports first go through readyToIssue. For the client quote they then go through issue,
 * which issues the quote inside a transaction, hands the issued document to the output, and
 * commits only after that output returns. The costing sheet is output directly and never issued.
 */
#include "quotes/UF_Previsu.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "data/Database.h"
#include "documents/DocumentPage.h"
#include "documents/Identity.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "platform/Printing.h"
#include "platform/ScreenParts.h"
#include "quotes/QuoteDocument.h"
#include "quotes/QuotePrint.h"
#include "quotes/Quotes.h"

namespace {
// autoDefault is off so a focused bar button never becomes the dialog's default, and Enter does
// not click it.
QPushButton* BarButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
}  // namespace

// day_ is read once here, and every later build or issue of the client quote uses that same date.
// editDetails_ may be empty; readyToIssue checks it.
Tfrm_Previsu::Tfrm_Previsu(const QuoteReport& report, const ClientDocument& client, QWidget* parent,
                           DetailsEditor editDetails)
    : QDialog(parent),
      report_(report),
      client_(client),
      day_(QDate::currentDate()),
      editDetails_(std::move(editDetails)) {
    setObjectName(QStringLiteral("frm_Previsu"));
    setWindowTitle(QStringLiteral("Prévisualisation de l'impression"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    buildBar();
    buildPreview();
    arrange();
    connectCommands();
    // Sets Titre and the document name to match the checked RB_Client and triggers the first
    // paint.
    choiceChanged();
}

void Tfrm_Previsu::buildBar() {
    RB_Client = new QRadioButton(QStringLiteral("Devis &client"), this);
    RB_Client->setObjectName(QStringLiteral("RB_Client"));
    RB_Client->setToolTip(QStringLiteral("Ce que reçoit le client\u00a0: les travaux à leur prix"));
    RB_Fiche = new QRadioButton(QStringLiteral("Fiche de c&hiffrage"), this);
    RB_Fiche->setObjectName(QStringLiteral("RB_Fiche"));
    RB_Fiche->setToolTip(QStringLiteral("Votre fiche\u00a0: déboursés, marge et coefficients"));
    choice_ = new QButtonGroup(this);
    choice_->addButton(RB_Client);
    choice_->addButton(RB_Fiche);
    RB_Client->setChecked(true);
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
    // This low-resolution printer serves only the preview; printing uses its own high-resolution
    // printer. The destructor deletes it after Preview, because Preview holds a pointer to it.
    printer_ = new QPrinter(QPrinter::ScreenResolution);
    SetUpA4Printer(*printer_, Titre);
    Preview = new QPrintPreviewWidget(printer_, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAccessibleName(QStringLiteral("Aperçu du devis"));
    Preview->setZoomMode(QPrintPreviewWidget::FitInView);
    // A painter is opened on the preview's printer for each paint request, and paint draws the
    // current choice onto it.
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        RunGuarded([&] { paint(painter, *printer); }, this);
    });
}

void Tfrm_Previsu::arrange() {
    // Two rows, so that the window fits a 1024 × 768 screen: what is shown, then what is done.
    auto* bar = new QHBoxLayout;
    bar->addWidget(RB_Client);
    bar->addWidget(RB_Fiche);
    bar->addSpacing(16);
    for (QPushButton* b : {Btn_First, Button2, Button3, Button4}) bar->addWidget(b);
    bar->addStretch();
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {SB_Print, Button5, BBTN_Pdf}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(BBTN_Fermer);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addLayout(commands);
    layout->addWidget(Preview, 1);
    AllowGrowth(this, QSize(640, 480));
    // A page high, within the screen.
    const QRect room = screen()->availableGeometry();
    resize(std::min(900, room.width()), std::min(1000, room.height() - 40));
}

void Tfrm_Previsu::connectCommands() {
    connect(choice_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked) choiceChanged();
    });
    // Preview pages are numbered from 1. Précédent stops at page 1 and Suivant stops at pageCount.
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
    // Preview goes first because it still refers to printer_.
    delete Preview;
    delete printer_;
}

bool Tfrm_Previsu::clientChosen() const {
    return RB_Client->isChecked();
}

void Tfrm_Previsu::choiceChanged() {
    // The client title comes from the client document and the quote's name, while the sheet uses
    // the report's own title.
    Titre = clientChosen() ? ClientQuoteTitle(client_, report_.nomPrenom) : report_.title;
    printer_->setDocName(Titre);
    Preview->updatePreview();
}

void Tfrm_Previsu::paint(QPainter& painter, QPagedPaintDevice& device) {
    if (clientChosen())
        PaintDocument(painter, device, client_);
    else
        PaintQuoteSheet(painter, device, report_);
}

void Tfrm_Previsu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Preview->setFocus();
}

// Returns true when output may go on. The sheet, a quote that cannot be loaded, and a quote
// already issued all pass without checks. Otherwise the seller details it needs are checked; "Non"
// issues the quote as it is.
bool Tfrm_Previsu::readyToIssue() {
    if (!clientChosen()) return true;
    const std::optional<QuoteHeader> h = LoadQuoteHeader(report_.num);
    if (!h || h->issued()) return true;
    const QStringList missing = MissingForIssue(LoadSellerIdentity());
    if (missing.isEmpty()) return true;
    // One missing item gets singular wording, several get plural.
    const bool one = missing.size() == 1;
    const QString question =
        QStringLiteral(
            "%1 %2 dans vos coordonnées\u00a0: un devis doit %3 porter.\n%4 maintenant\u00a0?\n"
            "(«\u00a0Non\u00a0»\u00a0: le devis est émis tel quel.)")
            .arg(MissingSentence(missing),
                 one ? QStringLiteral("n'est pas renseigné")
                     : QStringLiteral("ne sont pas renseignés"),
                 one ? QStringLiteral("le") : QStringLiteral("les"),
                 one ? QStringLiteral("Le compléter") : QStringLiteral("Les compléter"));
    if (!Dialogs::AskYesNo(question, this)) return true;
    // Without an editor, the user is told where to complete the details and this output is
    // cancelled.
    if (!editDetails_) {
        Dialogs::ShowInfo(
            QStringLiteral("Complétez-les dans «\u00a0Coordonnées de l'entrepreneur\u00a0» "
                           "(menu Fonctions), puis imprimez de nouveau."),
            this);
        return false;
    }
    if (!editDetails_(this)) return false;
    // The client document is rebuilt with the same day_ so that the newly entered seller details
    // appear in the preview and in what follows.
    client_ = BuildClientQuote(report_.num, day_);
    choiceChanged();
    return true;
}

void Tfrm_Previsu::issue(const std::function<void(const ClientDocument&)>& deliver) {
    // commit runs only after deliver returns, so an exception from issuing or delivering leaves
    // the transaction uncommitted and skips the preview update below.
    Transaction t;
    const ClientDocument doc = IssueClientQuote(report_.num, day_);
    deliver(doc);
    t.commit();
    // The preview then shows the issued document rather than the one built before issuing.
    client_ = doc;
    choiceChanged();
}

void Tfrm_Previsu::SB_PrintClick() {
    if (!readyToIssue()) return;
    // A separate high-resolution printer is used, named with the current title; ChoosePrinter
    // returning false cancels the print.
    QPrinter printer(QPrinter::HighResolution);
    SetUpA4Printer(printer, Titre);
    if (!Dialogs::ChoosePrinter(printer, QStringLiteral("Imprimer le devis"), this)) return;
    printOn(printer);
}

void Tfrm_Previsu::printOn(QPrinter& printer) {
    // The sheet is printed without issuing anything. The client path prints the freshly issued
    // document passed to deliver, not client_.
    if (!clientChosen()) {
        PrintPages(printer, [this](QPainter& painter, QPagedPaintDevice& device) {
            PaintQuoteSheet(painter, device, report_);
        });
        return;
    }
    issue([&](const ClientDocument& doc) {
        PrintPages(printer, [&](QPainter& painter, QPagedPaintDevice& device) {
            PaintDocument(painter, device, doc);
        });
    });
}

void Tfrm_Previsu::exportTo(const QString& caption, const QString& extension, const QString& filter,
                            const std::function<QByteArray(const ClientDocument&)>& client,
                            const std::function<QByteArray()>& sheet) {
    if (!readyToIssue()) return;
    QString path =
        Dialogs::AskSaveFileName(caption, ProposedExportPath(Titre, extension), filter, this);
    if (path.isEmpty()) return;
    // The extension is appended only when the chosen name has none: "devis" becomes "devis.pdf",
    // while "devis.txt" is kept.
    if (QFileInfo(path).suffix().isEmpty()) path += extension;
    QString what = QStringLiteral("Le devis");
    if (clientChosen()) {
        issue([&](const ClientDocument& doc) { SaveExport(path, client(doc)); });
        // The reference is read from client_ after issue has replaced it with the issued document.
        what = QStringLiteral("Le devis %1").arg(client_.reference);
    } else {
        SaveExport(path, sheet());
    }
    Dialogs::ShowInfo(QStringLiteral("%1 est enregistré dans «\u00a0%2\u00a0».")
                          .arg(what, QDir::toNativeSeparators(path)),
                      this);
}

void Tfrm_Previsu::Button5Click() {
    exportTo(
        QStringLiteral("Exporter vers WORD"), QStringLiteral(".docx"),
        QStringLiteral("Document Word (*.docx)"),
        [](const ClientDocument& doc) { return DocumentWord(doc); },
        [this] { return QuoteDocument(report_).package(); });
}

void Tfrm_Previsu::BBTN_PdfClick() {
    exportTo(
        QStringLiteral("Exporter en PDF"), QStringLiteral(".pdf"),
        QStringLiteral("Document PDF (*.pdf)"),
        [](const ClientDocument& doc) { return DocumentPdf(doc); },
        [this] { return QuotePdf(report_); });
}

void ShowReportPreview(int num, QWidget* parent, DetailsEditor editDetails) {
    // Both documents are built before the dialog opens, and the dialog runs modally and maximized.
    Tfrm_Previsu preview(BuildQuoteReport(num), BuildClientQuote(num), parent,
                         std::move(editDetails));
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}
