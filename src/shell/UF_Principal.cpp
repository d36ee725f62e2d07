#include "shell/UF_Principal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <exception>

#include "data/Errors.h"
#include "inputs/InputsLauncher.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "platform/ShellOpen.h"
#include "shell/Amounts.h"
#include "data/AppState.h"
#include "shell/Projects.h"
#include "data/Settings.h"
#include "shell/UF_ChoixDossier.h"
#include "shell/UF_InfosProgramme.h"
#include "shell/UF_MaJInternet.h"
#include "shell/UF_Nouveau.h"
#include "shell/UF_Preferences.h"
#include "shell/UF_SplashScreen.h"
#include "shell/Startup.h"
#include "shell/Uf_Coordonnees.h"
#include "shell/Upgrades.h"

namespace {

Tfrm_Principal* TheMainWindow = nullptr;

// Runs a dialog modally and releases it, whether or not it releases itself on close.
template <typename Dialog>
int ExecDialog(QWidget* parent) {
    QPointer<Dialog> dialog = new Dialog(parent);
    const int result = dialog->exec();
    delete dialog.data();
    return result;
}

// The screens of the functions that exist; tests may replace them with SetFunctionOpener.
QHash<int, FunctionOpener>& Openers() {
    static QHash<int, FunctionOpener> openers{
        {static_cast<int>(FunctionWindow::Profit), OpenProfitFunction},
        {static_cast<int>(FunctionWindow::Overheads), OpenOverheadsFunction},
    };
    return openers;
}

const QString WindowSection = QStringLiteral("frm_Principal");
const QString StateKey = QStringLiteral("Etat");

// Client-area layout of the window at its designed size.
constexpr int DesignWidth = 656;
constexpr int DesignHeight = 435;
constexpr int ColumnLeft = 133;
constexpr int ColumnWidth = 393;
constexpr int ButtonHeight = 31;
constexpr int AmountWidth = 108;
constexpr int RightMargin = 10;

// The picture of the guide button: an open book over a coin, in the program's greens.
QPixmap GuidePicture() {
    const qreal dpr = qApp->devicePixelRatio();
    QPixmap pm(QSize(96, 120) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient coin(QPointF(48, 82), 34);
    coin.setColorAt(0, QColor(0xF6, 0xD8, 0x6B));
    coin.setColorAt(1, QColor(0xD9, 0xA4, 0x1E));
    p.setPen(QPen(QColor(0xA8, 0x7A, 0x0C), 2));
    p.setBrush(coin);
    p.drawEllipse(QPointF(48, 82), 30, 30);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x8A, 0x60, 0x05));
    p.drawText(QRectF(18, 56, 60, 52), Qt::AlignCenter, QStringLiteral("€"));

    // The book, open, resting on the coin.
    const QColor cover(0x1F, 0x7A, 0x3A);
    p.setPen(QPen(cover.darker(130), 2));
    p.setBrush(cover);
    QPainterPath coverPath;
    coverPath.moveTo(6, 20);
    coverPath.quadTo(28, 12, 48, 22);
    coverPath.quadTo(68, 12, 90, 20);
    coverPath.lineTo(90, 62);
    coverPath.quadTo(68, 54, 48, 64);
    coverPath.quadTo(28, 54, 6, 62);
    coverPath.closeSubpath();
    p.drawPath(coverPath);
    p.setBrush(QColor(0xFB, 0xFB, 0xF4));
    p.setPen(QPen(QColor(0xB8, 0xB8, 0xA8), 1));
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(48, 20);
        page.quadTo(48 + side * 20, 10, 48 + side * 39, 16);
        page.lineTo(48 + side * 39, 56);
        page.quadTo(48 + side * 20, 50, 48, 60);
        page.closeSubpath();
        p.drawPath(page);
        p.setPen(QPen(QColor(0x9A, 0xA8, 0x9E), 1.2));
        for (int i = 0; i < 4; ++i) {
            const qreal y = 25 + i * 7;
            p.drawLine(QPointF(48 + side * 7, y + 1), QPointF(48 + side * 33, y - 2));
        }
        p.setPen(QPen(QColor(0xB8, 0xB8, 0xA8), 1));
    }
    p.setPen(QPen(cover.darker(140), 1.5));
    p.drawLine(QPointF(48, 20), QPointF(48, 60));
    return pm;
}

// Scoped to the client area, so that the dialogs opened from the window keep the plain look.
const char* MainStyle = R"(
#ClientArea { background: #f3f6f4; }
#ClientArea QPushButton {
    text-align: left; padding-left: 14px;
    border: 1px solid #a9b8c6; border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e9eff4);
    color: #1d2b36; font-size: 10pt;
}
#ClientArea QPushButton:hover { background: #e3f1e6; border-color: #3f8f55; }
#ClientArea QPushButton:pressed { background: #cfe7d5; }
#ClientArea QPushButton:focus { border: 2px solid #2e7d46; }
#ClientArea QLabel {
    color: #008000; font-weight: bold;
    background: #ffffff; border: 1px solid #cfe0d3; border-radius: 5px; padding-right: 9px;
}
)";

// The tall guide button: the picture above its caption, both centred.
class GuideButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient bg(r.topLeft(), r.bottomLeft());
        const bool hot = isEnabled() && (underMouse() || isDown());
        bg.setColorAt(0, Qt::white);
        bg.setColorAt(1, isDown() ? QColor(0xCF, 0xE7, 0xD5) : hot ? QColor(0xE3, 0xF1, 0xE6) : QColor(0xE4, 0xEF, 0xE6));
        p.setPen(QPen(hasFocus() ? QColor(0x2E, 0x7D, 0x46) : QColor(0xA9, 0xB8, 0xC6), hasFocus() ? 2 : 1));
        p.setBrush(bg);
        p.drawRoundedRect(r, 6, 6);
        const QPixmap pm = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QSize ps = pm.deviceIndependentSize().toSize();
        const int textHeight = fontMetrics().height();
        const int top = (height() - ps.height() - 18 - textHeight) / 2;
        p.drawPixmap((width() - ps.width()) / 2, top, pm);
        p.setFont(font());
        p.setPen(isEnabled() ? QColor(0, 0x80, 0) : QColor(0x9A, 0xA5, 0x9C));
        p.drawText(QRect(0, top + ps.height() + 18, width(), textHeight), Qt::AlignCenter, text());
    }
};

}  // namespace

Tfrm_Principal* MainWindow() { return TheMainWindow; }

void SetFunctionOpener(FunctionWindow window, FunctionOpener opener) {
    Openers()[static_cast<int>(window)] = std::move(opener);
}

Tfrm_Principal::Tfrm_Principal(QWidget* parent) : QMainWindow(parent) {
    TheMainWindow = this;
    setObjectName(QStringLiteral("frm_Principal"));
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("ClientArea"));
    central_->setAttribute(Qt::WA_StyledBackground);
    central_->setStyleSheet(QString::fromLatin1(MainStyle));
    setCentralWidget(central_);
    central_->installEventFilter(this);
    BuildButtons();
    BuildMenu();
    SetCaptions();
    central_->setMinimumSize(DesignWidth, DesignHeight);
    resize(DesignWidth, DesignHeight + menuBar()->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tfrm_Principal::~Tfrm_Principal() {
    if (TheMainWindow == this) TheMainWindow = nullptr;
}

void Tfrm_Principal::BuildButtons() {
    auto button = [this](const char* name, int code) {
        auto* b = new QPushButton(central_);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, Guarded([this, code](bool) { LanceFonction(code); }));
        return b;
    };
    BBTN_Benefices = button("BBTN_Benefices", 1);
    BBTN_Cotisations = button("BBTN_Cotisations", 3);
    BBTN_Structures = button("BBTN_Structures", 2);
    BBTN_MargeBen = button("BBTN_MargeBen", 12);
    BBTN_AchatFourniture = button("BBTN_AchatFourniture", 9);
    BBTN_Temps = button("BBTN_Temps", 4);
    BBTN_Coefficients = button("BBTN_Coefficients", 5);
    BBTN_TauxHoraire = button("BBTN_TauxHoraire", 6);
    BBTN_Synthese = button("BBTN_Synthese", 10);
    BBTN_Devis = button("BBTN_Devis", 7);
    BBTN_DevisFacture = new QPushButton(central_);
    BBTN_DevisFacture->setObjectName(QStringLiteral("BBTN_DevisFacture"));
    BBTN_DevisFacture->hide();

    BBTN_Guide = new GuideButton(central_);
    BBTN_Guide->setObjectName(QStringLiteral("BBTN_Guide"));
    BBTN_Guide->setText(QStringLiteral("GUIDE"));
    BBTN_Guide->setIcon(QIcon(GuidePicture()));
    BBTN_Guide->setIconSize(QSize(96, 120));
    BBTN_Guide->setFocusPolicy(Qt::StrongFocus);
    BBTN_Guide->setCursor(Qt::PointingHandCursor);
    BBTN_Guide->setAttribute(Qt::WA_Hover);
    QFont guideFont(QStringLiteral("Liberation Sans"), 12);
    guideFont.setBold(true);
    BBTN_Guide->setFont(guideFont);
    connect(BBTN_Guide, &QToolButton::clicked, this, Guarded([this](bool) { LanceFonction(8); }));

    auto amount = [this](const char* name, QPushButton* beside) {
        auto* l = new QLabel(central_);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();  // green and bold by the style
        f.setPointSizeF(f.pointSizeF() + 1);
        l->setFont(f);
        l->setProperty("beside", QVariant::fromValue<QObject*>(beside));
        return l;
    };
    LBL_Benefice = amount("LBL_Benefice", BBTN_Benefices);
    LBL_Cotisations = amount("LBL_Cotisations", BBTN_Cotisations);
    LBL_FraisGeneraux = amount("LBL_FraisGeneraux", BBTN_Structures);
    LBL_MargeBen = amount("LBL_MargeBen", BBTN_MargeBen);
    LBL_Fournitures = amount("LBL_Fournitures", BBTN_AchatFourniture);
    LBL_Temps = amount("LBL_Temps", BBTN_Temps);

    QWidget* order[] = {BBTN_Benefices, BBTN_Cotisations,  BBTN_Structures,   BBTN_MargeBen,
                        BBTN_AchatFourniture, BBTN_Temps,  BBTN_Coefficients, BBTN_TauxHoraire,
                        BBTN_Synthese,  BBTN_Devis,        BBTN_DevisFacture, BBTN_Guide};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void Tfrm_Principal::BuildMenu() {
    auto item = [this](QMenu* menu, const QString& text, const char* name) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto function = [this, &item](QMenu* menu, const char* name, int code) {
        QAction* a = item(menu, QString(), name);
        connect(a, &QAction::triggered, this, Guarded([this, code](bool) { LanceFonction(code); }));
        return a;
    };

    QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    fichier->setObjectName(QStringLiteral("Fichier1"));
    QAction* ouvrir = item(fichier, QStringLiteral("Ouvrir"), "Ouvrir1");
    ouvrir->setShortcut(QKeySequence::Open);
    connect(ouvrir, &QAction::triggered, this, Guarded([this](bool) { Ouvrir1Click(); }));
    QAction* nouveau = item(fichier, QStringLiteral("Nouveau"), "Nouveau1");
    nouveau->setShortcut(QKeySequence::New);
    connect(nouveau, &QAction::triggered, this, Guarded([this](bool) { Nouveau1Click(); }));
    item(fichier, QStringLiteral("Sauvegarder"), "Sauvegarder1");  // every change is stored at once
    fichier->addSeparator();
    QAction* quitter = item(fichier, QStringLiteral("Quitter"), "Quitter1");
    quitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitter, &QAction::triggered, this, &QWidget::close);

    Fonctions1 = menuBar()->addMenu(QStringLiteral("F&onctions"));
    Fonctions1->setObjectName(QStringLiteral("Fonctions1"));
    QAction* coord = item(Fonctions1, QStringLiteral("Coordonnées de l'entrepreneur"), "Coordonnesdelentrepreneur1");
    connect(coord, &QAction::triggered, this, Guarded([this](bool) { Coordonnesdelentrepreneur1Click(); }));
    Fonctions1->addSeparator();
    Bnfices1 = function(Fonctions1, "Bnfices1", 1);
    Cotisations1 = function(Fonctions1, "Cotisations1", 3);
    Structures1 = function(Fonctions1, "Structures1", 2);
    Marge1 = function(Fonctions1, "Marge1", 12);
    Achatdefournitures1 = function(Fonctions1, "Achatdefournitures1", 9);
    Temps1 = function(Fonctions1, "Temps1", 4);
    Coef1 = function(Fonctions1, "Coef1", 5);
    Tauxhoraire1 = function(Fonctions1, "Tauxhoraire1", 6);
    Synth1 = function(Fonctions1, "Synth1", 10);
    Devis1 = function(Fonctions1, "Devis1", 7);
    DevisFacture1 = function(Fonctions1, "DevisFacture1", 11);
    DevisFacture1->setVisible(false);
    Fonctions1->addSeparator();
    QAction* guide = function(Fonctions1, "Guide1", 8);
    guide->setText(QStringLiteral("Guide"));

    QMenu* contact = menuBar()->addMenu(QStringLiteral("&Pour nous contacter"));
    contact->setObjectName(QStringLiteral("Pournouscontacter1"));
    QAction* maj = item(contact, QStringLiteral("Mise à jour par Internet"), "Tlchargerunenouvelleversion1");
    connect(maj, &QAction::triggered, this, Guarded([this](bool) { Tlchargerunenouvelleversion1Click(); }));
    QAction* mail = item(contact, QStringLiteral("Envoyer un mail"), "Contacterlamaintenance1");
    connect(mail, &QAction::triggered, this, Guarded([](bool) { SendMail(); }));
    QAction* site = item(contact, QStringLiteral("Site Internet"), "SiteInternet1");
    connect(site, &QAction::triggered, this, Guarded([](bool) { OpenWebSite(); }));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("N1"));
    QAction* about = item(help, QStringLiteral("A propos de"), "Aproposde1");
    connect(about, &QAction::triggered, this, Guarded([this](bool) { Aproposde1Click(); }));
    QAction* presentation = item(help, QStringLiteral("Revoir la présentation"), "Revoirlaprsentation1");
    connect(presentation, &QAction::triggered, this, Guarded([this](bool) { Revoirlaprsentation1Click(); }));
    QAction* prefs = item(help, QStringLiteral("Préférences"), "Prfrences1");
    connect(prefs, &QAction::triggered, this, Guarded([this](bool) { Prfrences1Click(); }));
    item(help, QStringLiteral("Aide"), "Aide1");
}

void Tfrm_Principal::SetCaptions() {
    const std::pair<QPushButton*, QAction*> pairs[] = {
        {BBTN_Benefices, Bnfices1},       {BBTN_Cotisations, Cotisations1},
        {BBTN_Structures, Structures1},   {BBTN_MargeBen, Marge1},
        {BBTN_AchatFourniture, Achatdefournitures1}, {BBTN_Temps, Temps1},
        {BBTN_Coefficients, Coef1},       {BBTN_TauxHoraire, Tauxhoraire1},
        {BBTN_Synthese, Synth1},          {BBTN_Devis, Devis1},
        {BBTN_DevisFacture, DevisFacture1}};
    const int titles[] = {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    for (size_t i = 0; i < std::size(pairs); ++i) {
        pairs[i].first->setText(FunctionTitle(titles[i]));
        // Menu texts keep a literal "&" of a title.
        QString menuText = pairs[i].first->text();
        pairs[i].second->setText(menuText.replace(QLatin1Char('&'), QLatin1String("&&")));
    }
}

void Tfrm_Principal::PlaceWidgets() {
    // The column stretches with the window; the amounts stay on the right edge.
    const int extra = std::max(0, central_->width() - DesignWidth);
    BBTN_Guide->setGeometry(7, 16, 114, 401);
    // From 16 to 359 as designed, at an even pitch so that the gaps look alike.
    QPushButton* column[] = {BBTN_Benefices, BBTN_Cotisations, BBTN_Structures,   BBTN_MargeBen,
                             BBTN_AchatFourniture, BBTN_Temps, BBTN_Coefficients, BBTN_TauxHoraire,
                             BBTN_Synthese,  BBTN_Devis,       BBTN_DevisFacture};
    for (int i = 0; i < int(std::size(column)); ++i) {
        const int top = 16 + (i * (359 - 16) + 4) / 9;
        column[i]->setGeometry(ColumnLeft, top, ColumnWidth + extra, ButtonHeight);
    }
    for (QLabel* l : {LBL_Benefice, LBL_Cotisations, LBL_FraisGeneraux, LBL_MargeBen, LBL_Fournitures, LBL_Temps}) {
        auto* beside = qobject_cast<QWidget*>(l->property("beside").value<QObject*>());
        l->setGeometry(central_->width() - RightMargin - AmountWidth, beside->y(), AmountWidth, ButtonHeight);
    }
}

bool Tfrm_Principal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::Resize) PlaceWidgets();
    return QMainWindow::eventFilter(watched, event);
}

void Tfrm_Principal::FormCreate() {
    PanelColour = ReadColourSetting(QStringLiteral("Panel"), DefaultPanelColour);
    LabelColour = ReadColourSetting(QStringLiteral("Label"), DefaultLabelColour);
    ActiveLabelColour = ReadColourSetting(QStringLiteral("LabelActif"), DefaultActiveLabelColour);
    LitEtat();
    // A stored project that cannot be opened is reported; the user then creates another one.
    try {
        VideVariables();
    } catch (const std::exception& e) {
        Dialogs::ShowError(ErrorText(e), this);
    }
    if (!ProjectOpen()) {
        if (SplashScreen()) SplashScreen()->hide();
        Nouveau1Click();
        return;
    }
    MiseAJour();
    AfficheMontants();
}

void Tfrm_Principal::VideVariables() {
    std::exception_ptr failure;
    try {
        LoadCurrentProject();
    } catch (...) {
        failure = std::current_exception();
    }
    setWindowTitle(QStringLiteral("Velmo [") + ProjectName + QLatin1Char(']'));
    const bool project = ProjectOpen();
    BBTN_Guide->setEnabled(project);
    Fonctions1->setEnabled(project);
    Fonctions1->menuAction()->setEnabled(project);
    if (failure) std::rethrow_exception(failure);
}

void Tfrm_Principal::Nouveau1Click() {
    if (ExecDialog<Tfrm_Nouveau>(this) != QDialog::Accepted) {
        // Without a new project the program ends; nothing to upgrade or show.
        quitRequested_ = true;
        QCoreApplication::quit();
        return;
    }
    MiseAJour();
    AfficheMontants();
}

bool Tfrm_Principal::ChooseProjectFolder(QString& path) {
    Tfrm_ChoixDossier chooser(this);
    chooser.SetChemin(path);
    chooser.RemplitListe();
    if (chooser.exec() != QDialog::Accepted) return false;
    path = chooser.getChemin();
    return true;
}

void Tfrm_Principal::Ouvrir1Click() {
    QString path = ProjectFolder;
    if (!ChooseProjectFolder(path)) return;
    if (path == ProjectFolder) return;
    SelectProjectFolder(path);
    VideVariables();
    MiseAJour();
    AfficheMontants();
}

void Tfrm_Principal::LitEtat() {
    switch (TextToWindowState(ReadSettingText(WindowSection, StateKey))) {
        case WindowState::Minimised:
            setWindowState(Qt::WindowMinimized);
            break;
        case WindowState::Maximised:
            setWindowState(Qt::WindowMaximized);
            break;
        case WindowState::Normal:
            setWindowState(Qt::WindowNoState);
            break;
    }
}

void Tfrm_Principal::EnregistreEtat() {
    WindowState state = WindowState::Normal;
    if (isMinimized())
        state = WindowState::Minimised;
    else if (isMaximized())
        state = WindowState::Maximised;
    WriteSettingText(WindowSection, StateKey, WindowStateToText(state));
}

void Tfrm_Principal::MiseAJour() {
    if (!ProjectOpen()) return;
    ::MiseAJour([this](const QString& question) { return Dialogs::AskYesNoWarning(question, this); });
}

void Tfrm_Principal::LanceFonction(int code) {
    if (const LauncherEntry* entry = FindLauncherEntry(code)) {
        CheckFunctionPrerequisites(code);
        switch (entry->window) {
            case FunctionWindow::None:
                break;
            case FunctionWindow::Guide:
                OpenGuide();
                break;
            case FunctionWindow::Soon:
                Dialogs::ShowInfo(QStringLiteral("Bientôt"), this);
                break;
            default: {
                const FunctionOpener opener = Openers().value(static_cast<int>(entry->window));
                if (opener) opener(this, FunctionCaption(code));
                break;
            }
        }
    }
    AfficheMontants();
}

void Tfrm_Principal::OpenGuide() {
    const QString guide = QDir(HelpFolder()).filePath(QStringLiteral("guide.pdf"));
    if (!QFileInfo(guide).isFile())
        throw VelmoError(QStringLiteral("Le guide « %1 » est introuvable.").arg(QDir::toNativeSeparators(guide)));
    OpenDocument(guide);
}

void Tfrm_Principal::AfficheMontants() {
    const AmountTexts t = RefreshAmounts();
    LBL_Benefice->setText(t.benefice);
    LBL_FraisGeneraux->setText(t.fraisGeneraux);
    LBL_Cotisations->setText(t.cotisations);
    LBL_Temps->setText(t.temps);
    LBL_Fournitures->setText(t.fournitures);
    LBL_MargeBen->setText(t.margeBen);
}

void Tfrm_Principal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Still visible after a timed splash.
    if (SplashScreen()) SplashScreen()->hide();
}

void Tfrm_Principal::closeEvent(QCloseEvent* event) {
    RunGuarded([this] { EnregistreEtat(); });
    event->accept();
}

void Tfrm_Principal::Aproposde1Click() {
    if (!SplashScreen()) SetSplashScreen(new Tfrm_SplashScreen(nullptr));
    SplashScreen()->exec();
}

void Tfrm_Principal::Revoirlaprsentation1Click() {
    ExecDialog<Tfrm_InfosProgramme>(nullptr);
}

void Tfrm_Principal::Coordonnesdelentrepreneur1Click() {
    ExecDialog<Tfrm_Coordonnees>(this);
}

void Tfrm_Principal::Tlchargerunenouvelleversion1Click() {
    ExecDialog<Tfrm_MajInternet>(this);
}

void Tfrm_Principal::Prfrences1Click() {
    // The dialog reads and writes the entrepreneur's details of the project.
    if (!ProjectOpen()) throw VelmoError(NoProjectMessage);
    ExecDialog<Tfrm_preferences>(this);
}
