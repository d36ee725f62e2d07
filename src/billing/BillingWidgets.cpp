#include "billing/BillingWidgets.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "billing/Coefficients.h"
#include "data/AppState.h"
#include "data/Errors.h"
#include "inputs/UF_RubricGrid.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"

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
    if (text() == accepted_) return true;
    const QString typed = text();
    try {
        const double value = ParseTypedNumber(typed, rule_);
        if (onAccepted) onAccepted(value);
        // The handler may have written the field in its own form.
        accepted_ = text();
        return true;
    } catch (const std::exception& e) {
        // The field shows again what it held, so leaving it a second time passes.
        setText(accepted_);
        Dialogs::ShowError(ErrorText(e), window());
        return false;
    }
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window coming to the front does not leave the field.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        commit();
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken before the key moves on or closes the dialog.
        if (!commit()) {
            selectAll();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

bool CloseAfterFailedSave(bool& failedBefore, QWidget* dialog) {
    if (!failedBefore) {
        failedBefore = true;
        return false;
    }
    return Dialogs::ConfirmDeletion(QStringLiteral("Les valeurs saisies n'ont pas pu être "
                                                   "enregistrées. Fermer quand même et perdre "
                                                   "ces modifications ?"),
                                    dialog);
}

CasePanel::CasePanel(const QString& panelName, const QString& labelName, const QString& caption,
                     QWidget* parent)
    : QFrame(parent) {
    setObjectName(panelName);
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
    setAccessibleDescription(QStringLiteral("Afficher ce cas de facturation"));
    label_ = new QLabel(caption, this);
    label_->setObjectName(labelName);
    label_->setAlignment(Qt::AlignCenter);
    QFont f = label_->font();
    f.setBold(true);
    f.setPixelSize(14);
    label_->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 10, 6, 10);
    layout->addWidget(label_);
}

void CasePanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onClick) onClick();
}

void CasePanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (onClick) onClick();
            return;
        default:
            QFrame::keyPressEvent(event);
    }
}

void CasePanel::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    setLineWidth(3);
}

void CasePanel::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    setLineWidth(1);
}

CaseBand MakeCaseBand(QWidget* parent, const QString& case1Panel, const QString& case3Panel) {
    CaseBand b;
    b.band = new QFrame(parent);
    b.band->setObjectName(QStringLiteral("Panel2"));
    b.band->setFixedWidth(220);
    SetBackgroundColour(b.band, ColourFromBgr(PanelColour));
    b.case1 = new CasePanel(case1Panel, QStringLiteral("Lbl_Cas1"),
                            QStringLiteral("Calcul du taux \nhoraire de facturation \nsans "
                                           "fournitures"),
                            b.band);
    b.case3 = new CasePanel(case3Panel, QStringLiteral("Lbl_Cas3"),
                            QStringLiteral("Calcul du taux \nhoraire de facturation\navec "
                                           "fournitures"),
                            b.band);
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

void FillCostRecap(Grid* grid) {
    const CostRecap recap = LoadCostRecap();
    for (int row = 0; row < CostRecapRowCount; ++row) {
        grid->setCells(0, row, QStringLiteral("   ") + CostRecapCaption(row));
        grid->setCells(1, row, QString::number(recap.amount(row)) + QLatin1Char(' '));
    }
}

void OnF12(QWidget* window, std::function<void()> reveal) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F12), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(reveal));
}

QFrame* ColouredPanel(QWidget* parent, const char* name, const QColor& colour) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SetBackgroundColour(p, colour);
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
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

void AddValueLine(QGridLayout* layout, int row, QLabel* caption, QLabel* value) {
    layout->addWidget(caption, row, 0);
    layout->addWidget(value, row, 1);
    layout->setColumnStretch(0, 1);
    value->setAccessibleName(caption->text().remove(QLatin1Char(':')).trimmed());
}

QLabel* AddPanelLine(QFrame* panel, const char* captionName, const QString& caption,
                     const char* valueName, bool bold, QLabel** captionLabel) {
    auto* layout = qobject_cast<QGridLayout*>(panel->layout());
    if (!layout) layout = new QGridLayout(panel);
    QLabel* c = CaptionLabel(panel, captionName, caption, bold);
    QLabel* value = ValueLabel(panel, valueName, bold);
    AddValueLine(layout, layout->count() / 2, c, value);
    if (captionLabel) *captionLabel = c;
    return value;
}
