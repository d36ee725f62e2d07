/*
 * Builds the shared parts of the billing screens: a number field that takes its text when left or
 * on Enter, the two-case band, the cost recap grid, the F12 shortcut, and the coloured panels of
 * caption and figure rows. NumberField keeps the last accepted text and puts it back when
 * RunGuarded reports that parsing or the handler failed. AddPanelLine appends rows to a panel's
 * grid layout and creates that layout on first use.
 */
#include "billing/BillingWidgets.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "billing/Coefficients.h"
#include "data/Errors.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

// accepted_ starts empty, so an untouched empty field commits without parsing.
NumberField::NumberField(const NumberRule& rule, QWidget* parent) : QLineEdit(parent), rule_(rule) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccessibleName(rule.field);
    setMaxLength(16);
}

void NumberField::setAccepted(const QString& text) {
    accepted_ = text;
    setText(text);
}

bool NumberField::commit() {
    // Unchanged text is taken without parsing, so leaving the field again or pressing Enter does
    // not run onAccepted twice.
    if (text() == accepted_) return true;
    const QString typed = text();
    // Parsing and the handler run together. A failure in either makes taken false, and bad text is
    // refused even when onAccepted is empty.
    const bool taken = RunGuarded(
        [&] {
            const double value = ParseTypedNumber(typed, rule_);
            if (onAccepted) onAccepted(value);
        },
        window());
    if (!taken) {
        // The field shows again what it held, so leaving it a second time passes.
        setText(accepted_);
        return false;
    }
    // The handler may have written the field in its own form.
    accepted_ = text();
    return true;
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    // The base handler runs first, so the field loses focus normally even when commit refuses the
    // text.
    QLineEdit::focusOutEvent(event);
    // Another window coming to the front does not leave the field.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        commit();
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken before the key moves on or closes the dialog.
        if (!commit()) {
            // A refused value stays selected and the key is swallowed, so Enter neither moves on
            // nor closes the dialog.
            selectAll();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

bool CloseAfterFailedSave(bool& failedBefore, QWidget* dialog) {
    return Dialogs::CloseAfterFailedSave(
        failedBefore, QStringLiteral("Les valeurs saisies n'ont pas pu être enregistrées."),
        dialog);
}

namespace {
// Builds one framed case panel around its bold 14-pixel clickable label. The accessible name is
// the caption on one line, so "Calcul du taux \nhoraire" becomes "Calcul du taux horaire".
QFrame* CasePanel(QFrame* band, const QString& panelName, const QString& labelName,
                  const QString& caption, std::function<void()> onClick, QLabel** label) {
    auto* panel = new QFrame(band);
    panel->setObjectName(panelName);
    panel->setFrameStyle(QFrame::Box | QFrame::Raised);
    auto* l = new CategoryLabel(caption, panel);
    l->setObjectName(labelName);
    l->setAccessibleName(
        QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
    l->setAlignment(Qt::AlignCenter);
    l->setContentsMargins(12, 10, 8, 10);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(14);
    l->setFont(f);
    l->onClick = std::move(onClick);
    auto* layout = FlushColumn(panel);
    layout->addWidget(l);
    *label = l;
    return panel;
}
}  // namespace

CaseBand MakeCaseBand(QWidget* parent, const QString& case1Panel, const QString& case3Panel,
                      std::function<void()> showCase1, std::function<void()> showCase3) {
    CaseBand b;
    b.band = new QFrame(parent);
    b.band->setObjectName(QStringLiteral("Panel2"));
    b.band->setFixedWidth(230);  // room for the mark of the case on show
    SetBackgroundColour(b.band, PanelColour());
    b.case1 =
        CasePanel(b.band, case1Panel, QStringLiteral("Lbl_Cas1"),
                  QStringLiteral("Calcul du taux \nhoraire de facturation \nsans fournitures"),
                  Guarded(std::move(showCase1)), &b.label1);
    b.case3 = CasePanel(b.band, case3Panel, QStringLiteral("Lbl_Cas3"),
                        QStringLiteral("Calcul du taux \nhoraire de facturation\navec fournitures"),
                        Guarded(std::move(showCase3)), &b.label3);
    // The stretch after the two panels keeps them at the top of the band instead of spreading them
    // down its height.
    auto* layout = new QVBoxLayout(b.band);
    layout->setContentsMargins(10, 18, 10, 18);
    layout->setSpacing(18);
    layout->addWidget(b.case1);
    layout->addWidget(b.case3);
    layout->addStretch();
    return b;
}

void PrepareCostRecapGrid(Grid* grid) {
    grid->setColumns({GridColumn::text(QStringLiteral("NATURE"), 450, false),
                      GridColumn::integer(QStringLiteral("MONTANT"), 75, false)});
    PrepareRecapGrid(grid);
}

void FillCostRecap(Grid* grid, const CostRecap& recap) {
    // Writes CostRecapRowCount rows. The caption is padded with three leading spaces and the
    // amount with one trailing space.
    for (int row = 0; row < CostRecapRowCount; ++row) {
        grid->setCells(0, row, QStringLiteral("   ") + CostRecapCaption(row));
        grid->setCells(1, row, QString::number(recap.amount(row)) + QLatin1Char(' '));
    }
}

void OnF12(QWidget* window, std::function<void()> reveal) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F12), window);
    // With the window context, F12 fires from any widget of the window. The connection uses the
    // window as its context object.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(reveal));
}

QFrame* ColouredPanel(QWidget* parent, const char* name, const Tone& tone) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    // The original look keeps the raised Panel frame, and any other look gets a plain styled
    // panel.
    p->setFrameStyle(CurrentLook() == Look::Original ? QFrame::Panel | QFrame::Raised
                                                     : QFrame::StyledPanel | QFrame::Plain);
    SetPanelTone(p, tone);
    return p;
}

QLabel* CaptionLabel(QWidget* parent, const char* name, const QString& text, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel* ValueLabel(QWidget* parent, const char* name, bool bold) {
    QLabel* l = CaptionLabel(parent, name, QString(), bold);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    // Figures can be selected with the mouse but not edited.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

void AddValueLine(QGridLayout* layout, int row, QLabel* caption, QLabel* value) {
    layout->addWidget(caption, row, 0);
    layout->addWidget(value, row, 1);
    // Column 0 takes the spare width, so figures stay against the right edge.
    layout->setColumnStretch(0, 1);
    // The figure's accessible name is its caption without colons, so "Total :" becomes "Total".
    value->setAccessibleName(caption->text().remove(QLatin1Char(':')).trimmed());
}

QLabel* AddPanelLine(QFrame* panel, const char* captionName, const QString& caption,
                     const char* valueName, bool bold, QLabel** captionLabel) {
    auto* layout = qobject_cast<QGridLayout*>(panel->layout());
    if (!layout) layout = new QGridLayout(panel);
    QLabel* c = CaptionLabel(panel, captionName, caption, bold);
    QLabel* value = ValueLabel(panel, valueName, bold);
    // Each line adds two widgets, so the row index is half the item count. A panel with three
    // lines (six items) puts the next one on row 3.
    AddValueLine(layout, layout->count() / 2, c, value);
    if (captionLabel) *captionLabel = c;
    return value;
}
