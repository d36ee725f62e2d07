/*
 * Builds and drives the program's main window: a guide button, a column of function buttons, a
 * matching Fonctions menu, and amounts shown beside the first six buttons. The constructor builds
 * the widgets. FormCreate then applies the saved colours, look and window state, loads the current
 * project or asks for a new one, runs the data upgrade and shows the amounts. Function buttons and
 * menu items go through LanceFonction, which opens the function's screen from the Openers table
 * and refreshes the amounts. Widgets are placed by hand on each resize of the client area, and the
 * window state is saved on close.
 */
#include "shell/UF_Principal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <exception>

#include "billing/BillingLauncher.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Settings.h"
#include "data/Upgrades.h"
#include "inputs/InputsLauncher.h"
#include "invoices/InvoicesLauncher.h"
#include "platform/CheckedDialog.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "platform/ShellOpen.h"
#include "quotes/QuotesLauncher.h"
#include "shell/Amounts.h"
#include "shell/GuideButton.h"
#include "shell/Projects.h"
#include "shell/UF_ChoixDossier.h"
#include "shell/UF_Coordonnees.h"
#include "shell/UF_InfosProgramme.h"
#include "shell/UF_MaJInternet.h"
#include "shell/UF_Nouveau.h"
#include "shell/UF_Preferences.h"
#include "shell/UF_SplashScreen.h"

namespace {

// Set by the constructor as its first step, returned by MainWindow, and cleared by the destructor
// only when it still points at that window.
Tfrm_Principal* TheMainWindow = nullptr;

// The screens of the functions that exist; tests may replace them with SetFunctionOpener.
QHash<int, FunctionOpener>& Openers() {
    // Built once on first use, keyed by FunctionWindow values as int. The quote opener passes the
    // entrepreneur-details editor and InvoiceQuote on to OpenQuoteFunction, which the other
    // openers do not take.
    static QHash<int, FunctionOpener> openers{
        {static_cast<int>(FunctionWindow::Profit), OpenProfitFunction},
        {static_cast<int>(FunctionWindow::Overheads), OpenOverheadsFunction},
        {static_cast<int>(FunctionWindow::Contributions), OpenContributionsFunction},
        {static_cast<int>(FunctionWindow::Quote),
         [](QWidget* parent, const QString& caption) {
             OpenQuoteFunction(parent, caption, EditEntrepreneurDetails, InvoiceQuote);
         }},
        {static_cast<int>(FunctionWindow::ProductiveTime), OpenProductiveTimeFunction},
        {static_cast<int>(FunctionWindow::Coefficients), OpenCoefficientsFunction},
        {static_cast<int>(FunctionWindow::HourlyRates), OpenHourlyRatesFunction},
        {static_cast<int>(FunctionWindow::Supplies), OpenSuppliesFunction},
        {static_cast<int>(FunctionWindow::Synthesis), OpenSynthesisFunction},
        {static_cast<int>(FunctionWindow::Margin), OpenMarginFunction},
        {static_cast<int>(FunctionWindow::Invoices), OpenInvoicesFunction},
    };
    return openers;
}

// Client-area layout of the window at its designed size.
constexpr int DesignWidth = 656;
constexpr int DesignHeight = 435;
// ColumnLeft is the guide button's right edge (7 + 114 = 121) plus a 12-pixel gap.
constexpr int ColumnLeft = 133;
constexpr int ColumnWidth = 393;
constexpr int ButtonHeight = 31;
constexpr int AmountWidth = 108;
constexpr int RightMargin = 10;

// The function column, top to bottom: button, menu item, launcher code. The hidden last one
// keeps its title without a launcher window, and its button has no action.
struct RosterEntry {
    const char* button;
    const char* menuItem;
    int code;
    int title = 0;  // 0: the launcher's title
};
// Order matters: an entry's index is its place in the column, the index AmountLabels refers to,
// and the order of the Fonctions menu items.
const RosterEntry Roster[] = {
    {"BBTN_Benefices", "Bnfices1", Function::Profit},
    {"BBTN_Cotisations", "Cotisations1", Function::Contributions},
    {"BBTN_Structures", "Structures1", Function::Overheads},
    {"BBTN_MargeBen", "Marge1", Function::Margin},
    {"BBTN_AchatFourniture", "Achatdefournitures1", Function::Supplies},
    {"BBTN_Temps", "Temps1", Function::ProductiveTime},
    {"BBTN_Coefficients", "Coef1", Function::Coefficients},
    {"BBTN_TauxHoraire", "Tauxhoraire1", Function::HourlyRates},
    {"BBTN_Synthese", "Synth1", Function::Synthesis},
    {"BBTN_Devis", "Devis1", Function::Quote},
    {"BBTN_DevisFacture", "DevisFacture1", Function::QuotesAndInvoices, 11},
};
// The last entry, index 10 of 11, is the hidden one; BuildButtons compares with it to hide its
// button and leave it unconnected.
constexpr int HiddenEntry = std::size(Roster) - 1;

// The amounts panel: each label beside the button of its function.
const std::pair<const char*, int> AmountLabels[] = {
    {"LBL_Benefice", 0}, {"LBL_Cotisations", 1}, {"LBL_FraisGeneraux", 2},
    {"LBL_MargeBen", 3}, {"LBL_Fournitures", 4}, {"LBL_Temps", 5},
};

// An explicit title wins; otherwise the launcher's title is used, or an empty string when the code
// has no launcher entry.
QString RosterTitle(const RosterEntry& e) {
    if (e.title) return FunctionTitle(e.title);
    const LauncherEntry* l = FindLauncherEntry(e.code);
    return l ? FunctionTitle(l->title) : QString();
}

// Scoped to the client area, so that the dialogs opened from the window keep the plain look.
QString MainStyle(const Palette& p) {
    auto c = [](const QColor& colour) { return colour.name(); };
    // Object-name selectors confine the rules to the central widget and its children. The
    // many-argument arg takes at most nine strings, so the first call fills %1 to %9 and the
    // second fills %10 to %12, the lowest markers then left.
    return QStringLiteral(R"(
#ClientArea { background: %1; }
#ClientArea QPushButton {
    text-align: left; padding-left: 14px;
    border: 1px solid %2; border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4);
    color: %5; font-size: 10pt;
}
#ClientArea QPushButton:hover { background: %6; border-color: %7; }
#ClientArea QPushButton:pressed { background: %8; }
#ClientArea QPushButton:focus { border: 2px solid %9; }
#ClientArea QLabel {
    color: %10; font-weight: bold;
    background: %11; border: 1px solid %12; border-radius: 5px; padding-right: 9px;
}
)")
        .arg(c(p.mainBackground), c(p.functionButtonBorder), c(p.functionButton.back),
             c(p.functionButtonBottom), c(p.functionButton.text), c(p.functionButtonHover.back),
             c(p.functionButtonHoverBorder), c(p.functionButtonPressed.back), c(p.focusBorder))
        .arg(c(p.amount.text), c(p.amount.back), c(p.amountBorder));
}

}  // namespace

Tfrm_Principal* MainWindow() {
    return TheMainWindow;
}

void SetFunctionOpener(FunctionWindow window, FunctionOpener opener) {
    // Adds or replaces the opener for that window; the next LanceFonction uses it.
    Openers()[static_cast<int>(window)] = std::move(opener);
}

Tfrm_Principal::Tfrm_Principal(QWidget* parent) : QMainWindow(parent) {
    TheMainWindow = this;
    setObjectName(QStringLiteral("frm_Principal"));
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("ClientArea"));
    // Without this attribute a plain QWidget does not paint the style sheet's background.
    central_->setAttribute(Qt::WA_StyledBackground);
    central_->setStyleSheet(MainStyle(CurrentPalette()));
    setCentralWidget(central_);
    // The filter catches the central widget's resizes and lays the widgets out again (see
    // eventFilter).
    central_->installEventFilter(this);
    BuildButtons();
    BuildMenu();
    central_->setMinimumSize(DesignWidth, DesignHeight);
    // The menu bar's height is added, so the client area gets the full designed size.
    resize(DesignWidth, DesignHeight + menuBar()->sizeHint().height());
    // Centres the window on the primary screen's available area; with no screen the position is
    // left as it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tfrm_Principal::~Tfrm_Principal() {
    if (TheMainWindow == this) TheMainWindow = nullptr;
}

void Tfrm_Principal::BuildButtons() {
    for (int i = 0; i < int(std::size(Roster)); ++i) {
        auto* b = new QPushButton(RosterTitle(Roster[i]), central_);
        b->setObjectName(QString::fromLatin1(Roster[i].button));
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        // The hidden entry's button is still created and appended, so functionButtons_ stays
        // index-aligned with Roster.
        if (i == HiddenEntry)
            b->hide();
        else
            connect(b, &QPushButton::clicked, this,
                    Guarded([this, code = Roster[i].code] { LanceFonction(code); }));
        functionButtons_.append(b);
    }
    BBTN_Guide = new GuideButton(central_);
    connect(BBTN_Guide, &QToolButton::clicked, this,
            Guarded([this] { LanceFonction(Function::Guide); }));

    for (const auto& [name, row] : AmountLabels) {
        auto* l = new QLabel(central_);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();  // green and bold by the style
        f.setPointSizeF(f.pointSizeF() + 1);
        l->setFont(f);
        amountLabels_.append(l);
    }

    // Tab order follows the column, then the guide button; a hidden button cannot take focus.
    for (int i = 1; i < functionButtons_.size(); ++i)
        setTabOrder(functionButtons_[i - 1], functionButtons_[i]);
    setTabOrder(functionButtons_.last(), BBTN_Guide);
}

void Tfrm_Principal::BuildMenu() {
    auto item = [this](QMenu* menu, const QString& text, const char* name) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // Function items are created without text; the caller sets it from the roster.
    auto function = [this, &item](QMenu* menu, const char* name, int code) {
        QAction* a = item(menu, QString(), name);
        connect(a, &QAction::triggered, this, Guarded([this, code] { LanceFonction(code); }));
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
    // Quitting closes the window, so closeEvent still saves the window state.
    connect(quitter, &QAction::triggered, this, &QWidget::close);

    Fonctions1 = menuBar()->addMenu(QStringLiteral("F&onctions"));
    Fonctions1->setObjectName(QStringLiteral("Fonctions1"));
    QAction* coord = item(Fonctions1, QStringLiteral("Coordonnées de l'entrepreneur"),
                          "Coordonnesdelentrepreneur1");
    connect(coord, &QAction::triggered, this,
            Guarded([this](bool) { Coordonnesdelentrepreneur1Click(); }));
    Fonctions1->addSeparator();
    // Every function, the invoices included (they have no button), with its menu item.
    for (int i = 0; i < int(std::size(Roster)); ++i) {
        // Menu texts keep a literal "&" of a title.
        QAction* a = function(Fonctions1, Roster[i].menuItem, Roster[i].code);
        // A single & would be read as a mnemonic marker, so each one is doubled to show as
        // written.
        a->setText(RosterTitle(Roster[i]).replace(QLatin1Char('&'), QLatin1String("&&")));
    }
    Fonctions1->addSeparator();
    QAction* guide = function(Fonctions1, "Guide1", Function::Guide);
    guide->setText(QStringLiteral("Guide"));

    QMenu* contact = menuBar()->addMenu(QStringLiteral("&Pour nous contacter"));
    contact->setObjectName(QStringLiteral("Pournouscontacter1"));
    QAction* maj =
        item(contact, QStringLiteral("Mise à jour par Internet"), "Tlchargerunenouvelleversion1");
    connect(maj, &QAction::triggered, this,
            Guarded([this](bool) { Tlchargerunenouvelleversion1Click(); }));
    QAction* mail = item(contact, QStringLiteral("Envoyer un mail"), "Contacterlamaintenance1");
    connect(mail, &QAction::triggered, this, Guarded([](bool) { SendMail(); }));
    QAction* site = item(contact, QStringLiteral("Site Internet"), "SiteInternet1");
    connect(site, &QAction::triggered, this, Guarded([](bool) { OpenWebSite(); }));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("N1"));
    QAction* about = item(help, QStringLiteral("À propos de"), "Aproposde1");
    connect(about, &QAction::triggered, this, Guarded([this](bool) { Aproposde1Click(); }));
    QAction* presentation =
        item(help, QStringLiteral("Revoir la présentation"), "Revoirlaprsentation1");
    connect(presentation, &QAction::triggered, this,
            Guarded([this](bool) { Revoirlaprsentation1Click(); }));
    QAction* prefs = item(help, QStringLiteral("Préférences"), "Prfrences1");
    connect(prefs, &QAction::triggered, this, Guarded([this](bool) { Prfrences1Click(); }));
    item(help, QStringLiteral("Aide"), "Aide1");
}

void Tfrm_Principal::PlaceWidgets() {
    // The column stretches with the window; the amounts stay on the right edge.
    const int extra = std::max(0, central_->width() - DesignWidth);
    BBTN_Guide->setGeometry(7, 16, 114, 401);
    // From 16 to 359 as designed, at an even pitch so that the gaps look alike.
    for (int i = 0; i < functionButtons_.size(); ++i) {
        // An even pitch of 343/9, with the +4 rounding to nearest: i = 0 gives 16, i = 1 gives 16
        // + 347/9 = 54, i = 9 gives 16 + 3091/9 = 359, and the hidden i = 10 gets 16 + 3434/9 =
        // 397.
        const int top = 16 + (i * (359 - 16) + 4) / 9;
        functionButtons_[i]->setGeometry(ColumnLeft, top, ColumnWidth + extra, ButtonHeight);
    }
    // Labels sit a fixed distance from the right edge: at the designed width they start at 656 −
    // 10 − 108 = 538, 12 pixels after the column ends at 133 + 393 = 526. Each one takes the top
    // of the button whose index AmountLabels gives.
    for (int i = 0; i < amountLabels_.size(); ++i)
        amountLabels_[i]->setGeometry(central_->width() - RightMargin - AmountWidth,
                                      functionButtons_[AmountLabels[i].second]->y(), AmountWidth,
                                      ButtonHeight);
}

bool Tfrm_Principal::eventFilter(QObject* watched, QEvent* event) {
    // Every event is still passed to the base filter, so none is consumed here.
    if (watched == central_ && event->type() == QEvent::Resize) PlaceWidgets();
    return QMainWindow::eventFilter(watched, event);
}

void Tfrm_Principal::FormCreate() {
    SetCurrentColours(ReadColourPreferences());
    SetCurrentLook(ReadLook());
    LitEtat();
    // Read before the project loads: an empty stored project means no project was ever chosen.
    const bool firstRun = CurrentProjectSetting().isEmpty();
    // A stored project that cannot be opened is reported; the window then opens without a
    // project, from which "Ouvrir" and "Nouveau" work.
    RunGuarded([this] { VideVariables(); }, this);
    // Only a first run with no project open goes to the new-project dialog, and a stored project
    // that failed to load does not. That path returns early because Nouveau1Click runs the upgrade
    // and the amounts itself when the dialog is accepted.
    if (!ProjectOpen() && firstRun) {
        if (SplashScreen()) SplashScreen()->hide();
        Nouveau1Click(true);
        return;
    }
    MiseAJour();
    AfficheMontants();
}

void Tfrm_Principal::VideVariables() {
    // The error is held so that the title and the enabled state of the guide button and the
    // Fonctions menu always match whether a project is open; it is then rethrown to the caller.
    std::exception_ptr failure;
    try {
        LoadCurrentProject();
    } catch (...) {
        failure = std::current_exception();
    }
    setWindowTitle(QStringLiteral("Velmo [") + ProjectName() + QLatin1Char(']'));
    const bool project = ProjectOpen();
    BBTN_Guide->setEnabled(project);
    Fonctions1->setEnabled(project);
    Fonctions1->menuAction()->setEnabled(project);
    if (failure) std::rethrow_exception(failure);
    // Reached only after a load without error.
    if (ProjectDatabase().readOnly())
        Dialogs::ShowWarning(
            QStringLiteral(
                "Le dossier «\u00a0%1\u00a0» est en lecture seule\u00a0: vous pouvez consulter ses "
                "chiffres, mais aucune modification ne pourra être enregistrée.\n"
                "Vérifiez les droits d'accès du dossier ou du support qui le porte.")
                .arg(ProjectName()),
            this);
}

void Tfrm_Principal::Nouveau1Click(bool firstStart) {
    // Any result other than Accepted counts as declined.
    if (ExecDialog<Tfrm_Nouveau>(this) != QDialog::Accepted) {
        // Declining the first project ends the program; from the menu the window stays as it was.
        if (firstStart) {
            // quitRequested_ lets the caller see the refusal through quitRequested().
            quitRequested_ = true;
            QCoreApplication::quit();
        }
        return;
    }
    MiseAJour();
    AfficheMontants();
}

bool Tfrm_Principal::ChooseProjectFolder(QString& path) {
    // The chooser starts at the given path; on cancel the path is left unchanged.
    Tfrm_ChoixDossier chooser(this);
    chooser.SetChemin(path);
    chooser.RemplitListe();
    if (chooser.exec() != QDialog::Accepted) return false;
    path = chooser.getChemin();
    return true;
}

void Tfrm_Principal::Ouvrir1Click() {
    QString path = ProjectFolder();
    if (!ChooseProjectFolder(path)) return;
    // Choosing the folder already open changes nothing.
    if (path == ProjectFolder()) return;
    // The stored setting is kept as it was so that it can be written back on failure.
    const QString previous = CurrentProjectSetting();
    SelectProjectFolder(path);
    try {
        VideVariables();
    } catch (...) {
        // The project that was open stays the current one.
        RunGuarded([&] {
            WriteCurrentProjectSetting(previous);
            VideVariables();
        });
        throw;
    }
    MiseAJour();
    AfficheMontants();
}

void Tfrm_Principal::LitEtat() {
    switch (TextToWindowState(ReadSetting(Settings::MainWindowState))) {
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
    // Minimised is checked first, so a minimised window is saved as minimised even if it is also
    // maximised.
    if (isMinimized())
        state = WindowState::Minimised;
    else if (isMaximized())
        state = WindowState::Maximised;
    WriteSetting(Settings::MainWindowState, WindowStateToText(state));
}

void Tfrm_Principal::MiseAJour() {
    ::MiseAJour(
        [this](const QString& question) { return Dialogs::AskYesNoWarning(question, this); });
}

void Tfrm_Principal::LanceFonction(int code) {
    // An unknown code opens nothing, but the amounts are still refreshed.
    if (const LauncherEntry* entry = FindLauncherEntry(code)) {
        // If this throws, no screen opens and the amounts are not refreshed.
        CheckFunctionPrerequisites(code);
        switch (entry->window) {
            case FunctionWindow::None:
                break;
            case FunctionWindow::Guide:
                OpenGuide();
                break;
            default: {
                // value returns an empty function for a missing key, and the test below skips it.
                const FunctionOpener opener = Openers().value(static_cast<int>(entry->window));
                if (opener) opener(this, FunctionCaption(code));
                break;
            }
        }
    }
    // Runs after the modal screen returns, so the panel shows what the function changed; skipped
    // when anything above throws.
    AfficheMontants();
}

void Tfrm_Principal::OpenGuide() {
    const QString guide = QDir(HelpFolder()).filePath(QStringLiteral("guide.pdf"));
    // Existence is checked first, so a missing file and a file no program can open get different
    // messages.
    if (!QFileInfo(guide).isFile())
        throw VelmoError(QStringLiteral("Le guide «\u00a0%1\u00a0» est introuvable.")
                             .arg(QDir::toNativeSeparators(guide)));
    if (!OpenDocument(guide))
        throw VelmoError(
            QStringLiteral(
                "Aucun programme n'a pu ouvrir le guide «\u00a0%1\u00a0».\nInstallez un lecteur de "
                "documents PDF, puis cliquez de nouveau sur GUIDE.")
                .arg(QDir::toNativeSeparators(guide)));
}

void Tfrm_Principal::AfficheMontants() {
    const AmountTexts t = RefreshAmounts();
    // In the order of the amounts panel; money is written with its unit as everywhere.
    const auto euros = [](const QString& amount) {
        // An empty amount stays empty instead of showing a lone euro sign; margeBen and temps
        // below get no unit.
        return amount.isEmpty() ? amount : amount + QChar(0x00A0) + QStringLiteral("€");
    };
    // The order must match AmountLabels, since texts[i] goes to amountLabels_[i].
    const QString texts[] = {euros(t.benefice), euros(t.cotisations), euros(t.fraisGeneraux),
                             t.margeBen,        euros(t.fournitures), t.temps};
    for (int i = 0; i < amountLabels_.size(); ++i) amountLabels_[i]->setText(texts[i]);
    // A problem is said once, not after every function while it lasts.
    if (!t.problem.isEmpty() && t.problem != lastProblem_) Dialogs::ShowWarning(t.problem, this);
    // Stored even when empty, so a problem that clears and later comes back is reported again.
    lastProblem_ = t.problem;
}

void Tfrm_Principal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Still visible after a timed splash.
    if (SplashScreen()) SplashScreen()->hide();
}

void Tfrm_Principal::closeEvent(QCloseEvent* event) {
    // Saving the state is guarded, and the event is accepted whatever happens, so a failed save
    // never keeps the window open.
    RunGuarded([this] { EnregistreEtat(); });
    event->accept();
}

void Tfrm_Principal::Aproposde1Click() {
    // The splash is created on first use with no parent and kept for later calls.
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
