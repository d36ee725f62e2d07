/*
 * Edits every figure of the 2026 rule set, one line edit per entry of SocialRules2026Figures, in
 * boxes by contribution line laid out three to a row. Each figure is shown with the fewest
 * decimals that show it exactly. The model button refills the fields from a default-constructed
 * SocialRules2026 without saving anything. Update reads only the fields that differ from the
 * stored display and checks the whole set with SocialRules2026Problem. It then saves to every
 * project through the shared helpers of UF_ModifTaux.
 */
#include "inputs/UF_ModifTaux2026.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Numbers.h"
#include "inputs/ContributionRates.h"
#include "inputs/UF_ModifTaux.h"
#include "platform/ButtonRow.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {

constexpr int GroupColumns = 3;

// The field name in messages and the accessible name reads "line, caption in lower case", or the
// caption alone on the "Général" line. Unit strings that start with % cap the value at 100.
NumberRule FigureRule(const SocialFigure& f) {
    NumberRule rule;
    rule.field = f.line + QStringLiteral(", ") + f.caption.toLower();
    if (f.line == QStringLiteral("Général")) rule.field = f.caption;
    rule.decimals = f.decimals;
    if (f.unit.startsWith(QLatin1Char('%'))) rule.maximum = 100;
    return rule;
}

// A long caption on two lines, so that the three columns fit a 1024 × 768 screen.
QString TwoLines(const QString& caption) {
    // Captions under 30 characters stay on one line.
    if (caption.size() < 30) return caption;
    // The break goes at the last space before the middle, otherwise at the first after it.
    // "Plafond annuel de la sécurité sociale" (37 characters, middle 18) breaks at the space at
    // 17: "Plafond annuel de" / "la sécurité sociale".
    int at = caption.lastIndexOf(QLatin1Char(' '), caption.size() / 2);
    if (at < 0) at = caption.indexOf(QLatin1Char(' '), caption.size() / 2);
    // A caption with no space is returned unchanged.
    return at < 0 ? caption : caption.left(at) + QLatin1Char('\n') + caption.mid(at + 1);
}

}  // namespace

Tfrm_ModifTaux2026::Tfrm_ModifTaux2026(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_ModifTaux2026"));
    setWindowTitle(QStringLiteral("Modification des taux — règles 2026"));

    Lbl_Jeu = new QLabel(
        QStringLiteral("Les chiffres des <b>règles 2026</b>, ceux du modèle public des organismes "
                       "sociaux au 1<sup>er</sup> janvier 2026. Ils servent aux dossiers qui "
                       "calculent leurs cotisations avec ces règles."),
        this);
    Lbl_Jeu->setObjectName(QStringLiteral("Lbl_Jeu"));
    Lbl_Jeu->setWordWrap(true);

    auto* groups = new QGridLayout;
    groups->setHorizontalSpacing(10);
    groups->setVerticalSpacing(10);
    QString line;
    QFormLayout* form = nullptr;
    int groupCount = 0;
    const auto& figures = SocialRules2026Figures();
    for (const SocialFigure& f : figures) {
        // A new box opens whenever the line changes, so a line's figures must be consecutive; a
        // line that reappears later gets a second box. The !form test covers the first figure.
        if (f.line != line || !form) {
            line = f.line;
            auto* box = new QGroupBox(line, this);
            form = new QFormLayout(box);
            form->setLabelAlignment(Qt::AlignLeft);
            // Boxes fill three to a row: the fourth box (count 3) goes to row 1, column 0.
            groups->addWidget(box, groupCount / GroupColumns, groupCount % GroupColumns);
            ++groupCount;
        }
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edt_%1").arg(QString::fromLatin1(f.name)));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(72);
        edit->setAccessibleName(FigureRule(f).field);
        edit->installEventFilter(this);
        auto* field = new QHBoxLayout;
        field->addWidget(edit);
        field->addWidget(new QLabel(f.unit, this));
        field->addStretch();
        auto* caption = new QLabel(TwoLines(f.caption), this);
        caption->setBuddy(edit);
        form->addRow(caption, field);
        // Edt_Chiffre follows the figures' order, which shownText, eventFilter and NxButton2Click
        // index into.
        Edt_Chiffre << edit;
    }
    // Every field joins the Enter chain; none is disabled here.
    EnterMovesFocus::install(Edt_Chiffre);

    BBTN_Modele = CommandButton(this, QStringLiteral("BBTN_Modele"),
                                QStringLiteral("Chiffres du modèle 2026"));
    MakeRateDialogButtons(this, NxButton2, BitBtn1);
    // The model button changes only the fields. stored_ is kept, so any figure that differs from
    // the stored one is read when the update button is pressed.
    connect(BBTN_Modele, &QPushButton::clicked, this, [this] { showFigures(SocialRules2026()); });
    connect(NxButton2, &QPushButton::clicked, this, Guarded([this] { NxButton2Click(); }));

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(Lbl_Jeu);
    layout->addSpacing(6);
    layout->addLayout(groups);
    layout->addSpacing(10);
    layout->addLayout(ButtonRow({BBTN_Modele}, {NxButton2, BitBtn1}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    PlaceCard(outer, card, 1200);
    AllowGrowth(this, QSize(0, 0));

    // stored_ is loaded before display, because NxButton2Click later compares the fields with the
    // text built from it.
    prepare([&] {
        stored_ = LoadSocialRules2026();
        showFigures(stored_);
    });
    Edt_Chiffre.first()->setFocus();
}

QString Tfrm_ModifTaux2026::shownText(int index, const SocialRules2026& rules) const {
    const SocialFigure& f = SocialRules2026Figures()[index];
    const double value = FigureValue(f, rules);
    // Rates with two decimals at least; other figures with the decimals they hold.
    for (int d = f.unit.startsWith(QLatin1Char('%')) ? 2 : 0; d < f.decimals; ++d)
        if (RoundAsShown(value, d) == value) return FormatNumber(value, d);
    return FormatNumber(value, f.decimals);
}

void Tfrm_ModifTaux2026::showFigures(const SocialRules2026& rules) {
    for (int i = 0; i < Edt_Chiffre.size(); ++i) Edt_Chiffre[i]->setText(shownText(i, rules));
}

bool Tfrm_ModifTaux2026::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Objects that are not one of the edits give -1 and go straight to the base filter.
    const int index = Edt_Chiffre.indexOf(edit);
    if (index >= 0 && event->type() == QEvent::KeyPress &&
        RateFieldKey(edit, static_cast<QKeyEvent*>(event),
                     SocialRules2026Figures()[index].decimals > 0))
        return true;
    return CheckedDialog::eventFilter(watched, event);
}

void Tfrm_ModifTaux2026::NxButton2Click() {
    // Every field is read and the figures checked together before anything is written.
    SocialRules2026 rules = stored_;
    const auto& figures = SocialRules2026Figures();
    for (int i = 0; i < Edt_Chiffre.size(); ++i) {
        QLineEdit* edit = Edt_Chiffre[i];
        // A field left as shown keeps the stored value with all its decimals.
        if (edit->text() == shownText(i, stored_)) continue;
        // field() gives an assignable place in rules, the working copy; a refused figure throws
        // from ReadRateField with its edit focused.
        figures[i].field(rules) = ReadRateField(
            edit, [&](const QString& t) { return ParseTypedNumber(t, FigureRule(figures[i])); });
    }
    // Refused figures are said before anything is written.
    const QString problem = SocialRules2026Problem(rules);
    // An empty string means the set is coherent; otherwise the message is thrown and nothing is
    // saved.
    if (!problem.isEmpty()) throw VelmoError(problem);
    RunRateUpdate(this, [&](const RateUpdateProgress& progress) {
        return SaveSocialRules2026Everywhere(rules, progress);
    });
    accept();
}
