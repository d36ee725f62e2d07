/*
 * Holds the program's colour state and turns it into palettes. The chosen look (calm or original)
 * and the user's three colours live in function-local statics, read and replaced through the
 * Current/Set functions, and are stored in the settings as text and as BGR integers. PaletteFor
 * builds a full Palette for a look, and CurrentPalette caches it, rebuilding it only when the look
 * or the colours differ from those it was made for. The remaining helpers put a palette's tones
 * into widgets' QPalettes, compute contrast ratios from relative luminance, and colour labels
 * whose object names start with « label » by their number.
 */
#include "platform/Colours.h"

#include <QLabel>
#include <QWidget>
#include <cmath>

#include "data/CoefficientSlots.h"
#include "data/Numbers.h"
#include "data/Settings.h"
#include "platform/ScreenParts.h"

namespace {

// Function-local statics are initialised on first call. This keeps the defaults, taken from the
// Settings entries, from being read before those are set up.
ColourPreferences& Chosen() {
    static ColourPreferences colours = DefaultColourPreferences();
    return colours;
}

// Calm until SetCurrentLook is called; ReadLook only reads the setting and does not apply it.
Look& ChosenLook() {
    static Look look = Look::Calm;
    return look;
}

// The texts stored under Settings::Appearance. ReadLook compares the trimmed stored text with
// these.
const QString CalmText = QStringLiteral("sobre");
const QString OriginalText = QStringLiteral("origine");

// What both looks share: the main window, already quiet, and the chart's empty part.
void SetShared(Palette& p) {
    p.mainBackground = QColor(0xf3, 0xf6, 0xf4);
    p.functionButton = {QColor(0xff, 0xff, 0xff), QColor(0x1d, 0x2b, 0x36)};
    p.functionButtonBottom = QColor(0xe9, 0xef, 0xf4);
    p.functionButtonBorder = QColor(0xa9, 0xb8, 0xc6);
    p.functionButtonHover = {QColor(0xe3, 0xf1, 0xe6), QColor(0x1d, 0x2b, 0x36)};
    p.functionButtonHoverBorder = QColor(0x3f, 0x8f, 0x55);
    p.functionButtonPressed = {QColor(0xcf, 0xe7, 0xd5), QColor(0x1d, 0x2b, 0x36)};
    p.focusBorder = QColor(0x2e, 0x7d, 0x46);
    p.amount = {QColor(0xff, 0xff, 0xff), QColor(0x00, 0x80, 0x00)};
    p.amountBorder = QColor(0xcf, 0xe0, 0xd3);
    p.secondaryText = {QColor(Qt::white), QColor(0x55, 0x5f, 0x6d)};
    p.gaugeEmpty = {QColor(Qt::white), QColor(Qt::black)};
}

// The colours the screens were designed with, and the user's three.
Palette OriginalPalette(const ColourPreferences& c) {
    Palette p;
    p.look = Look::Original;
    SetShared(p);
    p.panel = ColourFromBgr(c.panel);
    p.label = {p.panel, ColourFromBgr(c.label)};
    p.activeLabel = {QColor(), ColourFromBgr(c.activeLabel)};
    p.activeMarker = ColourFromBgr(c.activeLabel);
    p.activeByWeight = false;
    p.deletePanel = QColor(255, 255, 128);

    p.gridHeader = {ColourFromBgr(ReadOnlyColumnColour), QColor()};
    p.resultCell = {ColourFromBgr(TotalCellColour), QColor()};
    p.typedCell = {ColourFromBgr(EditableCellColour), QColor()};
    p.typedCellsWord = QStringLiteral("vertes");
    // Only a text colour is given; the invalid background makes SetPanelTone and SetBoxColours
    // leave the existing background in place.
    p.overdue = {QColor(), QColor(Qt::red)};

    p.derivedField = {QColor(235, 235, 235), QColor(Qt::black)};

    p.caseHelp = {QColor(0, 255, 128), QColor()};
    p.folderList = {QColor(0xff, 0xff, 0xe1), QColor()};
    p.presentation = {ColourFromBgr(0x99CCFF), QColor(0x20, 0x20, 0x20)};
    p.notice = {ColourFromBgr(0x80FFFF), QColor(0x20, 0x20, 0x20)};

    p.suppliesPanel = {QColor(255, 255, 128), QColor()};
    p.recapPanel = {QColor(170, 235, 170), QColor()};
    p.coefficientRatePanel = {QColor(0, 255, 128), QColor()};
    p.coefficientMarginPanel = {QColor(0, 128, 255), QColor()};
    p.hourlyRatePanel = {QColor(128, 255, 128), QColor()};
    p.hourlyMarginPanel = {QColor(128, 255, 255), QColor()};
    p.explanation = {QColor(0, 255, 255), QColor()};

    p.gaugeBar = {QColor(128, 128, 128), QColor(Qt::white)};
    p.gaugeBorder = QColor(96, 96, 96);
    return p;
}

// Light, quiet backgrounds and dark texts; the results on a tinted ground, the typed on white.
Palette CalmPalette() {
    Palette p;
    p.look = Look::Calm;
    SetShared(p);
    const QColor ink(0x1f, 0x29, 0x33);
    const QColor tint(0xee, 0xf2, 0xf7);
    const QColor paper(0xf8, 0xfa, 0xfc);
    p.panel = QColor(0xe6, 0xec, 0xf2);
    p.label = {p.panel, QColor(0x2b, 0x3e, 0x50)};
    p.activeLabel = {QColor(Qt::white), QColor(0x0b, 0x3b, 0x66)};
    p.activeMarker = QColor(0x2f, 0x6d, 0xb5);
    p.activeByWeight = true;
    p.deletePanel = QColor(0xf4, 0xf1, 0xea);

    p.gridHeader = {QColor(0xe3, 0xe8, 0xee), ink};
    p.resultCell = {tint, QColor(0x10, 0x2a, 0x43)};
    p.typedCell = {QColor(Qt::white), ink};
    p.computedCell = p.resultCell;
    p.selection = {QColor(0x2f, 0x5f, 0x8f), QColor(Qt::white)};
    p.alternateRow = QColor(0xf6, 0xf8, 0xfa);
    p.typedCellsWord = QStringLiteral("blanches");
    p.overdue = {QColor(Qt::white), QColor(0xa8, 0x1c, 0x1c)};

    p.resultField = p.resultCell;
    p.derivedField = p.resultCell;

    p.help = {paper, ink};
    p.caseHelp = p.help;
    p.folderList = {QColor(Qt::white), ink};
    p.presentation = p.help;
    p.notice = p.help;
    p.page = {QColor(Qt::white), ink};

    p.suppliesPanel = {QColor(0xf6, 0xf1, 0xe2), QColor(0x3a, 0x2e, 0x10)};
    p.recapPanel = {QColor(0xed, 0xf3, 0xee), ink};
    p.coefficientRatePanel = {QColor(0xe1, 0xef, 0xe5), QColor(0x0f, 0x3d, 0x24)};
    p.coefficientMarginPanel = {QColor(0xdc, 0xe8, 0xf4), QColor(0x0b, 0x25, 0x45)};
    p.hourlyRatePanel = p.coefficientRatePanel;
    p.hourlyMarginPanel = p.coefficientMarginPanel;
    p.explanation = p.help;

    p.gaugeBar = {QColor(0x3d, 0x6a, 0x99), QColor(Qt::white)};
    p.gaugeEmpty = {QColor(Qt::white), ink};
    p.gaugeBorder = QColor(0x7b, 0x87, 0x94);
    return p;
}

// Converts one 0–255 sRGB channel to linear light, as the relative-luminance formula requires. For
// example, channel 10 gives c ≈ 0.0392, which is at or below 0.03928, so the result is c / 12.92 ≈
// 0.00304. Channel 255 gives 1.0.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

// Red is in the low byte and blue in the third. For example, 0x123456 gives red 0x56, green 0x34
// and blue 0x12.
QColor ColourFromBgr(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ColourToBgr(const QColor& colour) {
    // The inverse of ColourFromBgr. The alpha channel is dropped.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

ColourPreferences DefaultColourPreferences() {
    return {Settings::PanelColour.absentNumber, Settings::LabelColour.absentNumber,
            Settings::ActiveLabelColour.absentNumber};
}

ColourPreferences ReadColourPreferences() {
    return {ReadIntSetting(Settings::PanelColour), ReadIntSetting(Settings::LabelColour),
            ReadIntSetting(Settings::ActiveLabelColour)};
}

void WriteColourPreferences(const ColourPreferences& colours) {
    WriteIntSetting(Settings::PanelColour, colours.panel);
    WriteIntSetting(Settings::LabelColour, colours.label);
    WriteIntSetting(Settings::ActiveLabelColour, colours.activeLabel);
}

const ColourPreferences& CurrentColours() {
    return Chosen();
}

void SetCurrentColours(const ColourPreferences& colours) {
    Chosen() = colours;
}

Look ReadLook() {
    const QString stored = ReadSetting(Settings::Appearance).trimmed();
    if (stored == OriginalText) return Look::Original;
    if (stored == CalmText) return Look::Calm;
    // Before the choice existed: whoever chose colours keeps seeing them.
    return ReadColourPreferences() == DefaultColourPreferences() ? Look::Calm : Look::Original;
}

void WriteLook(Look look) {
    WriteSetting(Settings::Appearance, look == Look::Original ? OriginalText : CalmText);
}

Look CurrentLook() {
    return ChosenLook();
}

void SetCurrentLook(Look look) {
    ChosenLook() = look;
}

Palette PaletteFor(Look look, const ColourPreferences& colours) {
    return look == Look::Original ? OriginalPalette(colours) : CalmPalette();
}

// Returns a reference to one static Palette. A rebuild overwrites it in place, so a caller keeping
// the reference sees the new colours after SetCurrentLook or SetCurrentColours.
const Palette& CurrentPalette() {
    // Remade only when the look or the colours change.
    static Palette palette;
    static std::optional<std::pair<Look, ColourPreferences>> madeFor;
    const std::pair<Look, ColourPreferences> now{ChosenLook(), Chosen()};
    // The preferences are compared with == only, so the test uses the negation of ==.
    if (!madeFor || madeFor->first != now.first || !(madeFor->second == now.second)) {
        palette = PaletteFor(now.first, now.second);
        madeFor = now;
    }
    return palette;
}

// Names each background/text pair a screen shows. Where a tone has no background of its own, one
// is borrowed: the panel for the active label, the alternate row for typed and overdue text, and
// the button's bottom colour with the button's text.
QVector<TextPair> TextPairs(const Palette& p) {
    QVector<TextPair> pairs = {
        {QStringLiteral("libellé"), p.label},
        {QStringLiteral("libellé actif"),
         {p.activeLabel.back.isValid() ? p.activeLabel.back : p.panel, p.activeLabel.text}},
        {QStringLiteral("en-tête de grille"), p.gridHeader},
        {QStringLiteral("case de résultat"), p.resultCell},
        {QStringLiteral("case à saisir"), p.typedCell},
        {QStringLiteral("case calculée"), p.computedCell},
        {QStringLiteral("case en cours"), p.selection},
        {QStringLiteral("ligne alternée"), {p.alternateRow, p.typedCell.text}},
        {QStringLiteral("échéance dépassée"), p.overdue},
        {QStringLiteral("échéance dépassée, ligne alternée"), {p.alternateRow, p.overdue.text}},
        {QStringLiteral("champ de total"), p.resultField},
        {QStringLiteral("champ calculé"), p.derivedField},
        {QStringLiteral("aide"), p.help},
        {QStringLiteral("aide du cas"), p.caseHelp},
        {QStringLiteral("liste des dossiers"), p.folderList},
        {QStringLiteral("présentation"), p.presentation},
        {QStringLiteral("avis de mise à jour"), p.notice},
        {QStringLiteral("page de synthèse"), p.page},
        {QStringLiteral("texte secondaire"), p.secondaryText},
        {QStringLiteral("fournitures"), p.suppliesPanel},
        {QStringLiteral("récapitulatif"), p.recapPanel},
        {QStringLiteral("taux des coefficients"), p.coefficientRatePanel},
        {QStringLiteral("marge des coefficients"), p.coefficientMarginPanel},
        {QStringLiteral("taux horaire"), p.hourlyRatePanel},
        {QStringLiteral("marge du taux horaire"), p.hourlyMarginPanel},
        {QStringLiteral("explication"), p.explanation},
        {QStringLiteral("barre du graphique"), p.gaugeBar},
        {QStringLiteral("fond du graphique"), p.gaugeEmpty},
        {QStringLiteral("bouton de fonction"), p.functionButton},
        {QStringLiteral("bouton de fonction, bas"),
         {p.functionButtonBottom, p.functionButton.text}},
        {QStringLiteral("bouton survolé"), p.functionButtonHover},
        {QStringLiteral("bouton enfoncé"), p.functionButtonPressed},
        {QStringLiteral("montant"), p.amount},
    };
    return pairs;
}

double RelativeLuminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    // Weights the linear channels into a luminance from 0 (black) to 1 (white).
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // Symmetric in its arguments and ranges from 1 to 21. For example, black on white gives (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor PanelColour() {
    return CurrentPalette().panel;
}

QColor LabelColour() {
    return CurrentPalette().label.text;
}

QColor ActiveLabelColour() {
    return CurrentPalette().activeLabel.text;
}

// Sets both WindowText and Text so that labels and widgets drawing with the Text role take the
// colour.
void SetLabelColour(QWidget* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    label->setPalette(p);
}

void SetBackgroundColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Without autoFillBackground, Qt does not paint the Window colour for a child widget.
    widget->setAutoFillBackground(true);
}

void SetPanelTone(QWidget* panel, const Tone& tone) {
    // Invalid parts are skipped, so a tone with only a text colour leaves the background as it
    // was.
    if (tone.back.isValid()) SetBackgroundColour(panel, tone.back);
    if (tone.text.isValid()) SetLabelColour(panel, tone.text);
}

void SetBoxColours(QWidget* box, const QColor& base, const QColor& text) {
    QPalette p = box->palette();
    // All three groups are set, so the colours hold when the window is inactive or the widget is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (base.isValid()) p.setColor(group, QPalette::Base, base);
        if (text.isValid()) p.setColor(group, QPalette::Text, text);
    }
    box->setPalette(p);
}

void SetBoxColours(QWidget* box, const Tone& tone) {
    SetBoxColours(box, tone.back, tone.text);
}

void ColourNumberedLabels(QWidget* window,
                          const std::function<QColor(std::optional<int>)>& colour) {
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QString name = label->objectName();
        // Only labels whose object name starts with « label », ignoring case, are offered. An
        // invalid colour from the callback leaves the label untouched.
        if (!name.startsWith(QLatin1String("label"), Qt::CaseInsensitive)) continue;
        const QColor c = colour(LabelNumber(name));
        if (c.isValid()) SetLabelColour(label, c);
    }
}

void ColourStepLabels(QWidget* window, int step) {
    ColourNumberedLabels(window, [step](std::optional<int> n) {
        // Labels numbered at or below the step take the label colour; higher or unnumbered ones
        // are left alone. For example, with step 3 a number of 2 is coloured and 5 is not.
        return n && *n <= step ? LabelColour() : QColor();
    });
}

namespace {
void MarkLabel(QWidget* label, bool current) {
    SetLabelColour(label, current ? ActiveLabelColour() : LabelColour());
    // Only a CategoryLabel also records whether it is current; other widgets are just recoloured.
    if (auto* c = dynamic_cast<CategoryLabel*>(label)) c->setCurrent(current);
}
}  // namespace

void ColourCaseLabels(QWidget* case1, QWidget* case3, int shownCase) {
    // When shownCase matches neither case, both labels are marked as not current.
    MarkLabel(case1, shownCase == CaseWithoutSupplies);
    MarkLabel(case3, shownCase == CaseWithSupplies);
}

void ColourCategoryLabels(QWidget* window, int category) {
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->objectName().startsWith(QLatin1String("label"), Qt::CaseInsensitive))
            MarkLabel(label, LabelNumber(label->objectName()) == category);
}
