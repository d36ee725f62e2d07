#include "platform/Colours.h"

#include <QLabel>
#include <QWidget>

#include "data/CoefficientSlots.h"
#include "data/Numbers.h"
#include "data/Settings.h"

namespace {
ColourPreferences& Chosen() {
    static ColourPreferences colours = {Settings::PanelColour.absentNumber,
                                        Settings::LabelColour.absentNumber,
                                        Settings::ActiveLabelColour.absentNumber};
    return colours;
}
}  // namespace

QColor ColourFromBgr(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ColourToBgr(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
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

QColor PanelColour() {
    return ColourFromBgr(Chosen().panel);
}

QColor LabelColour() {
    return ColourFromBgr(Chosen().label);
}

QColor ActiveLabelColour() {
    return ColourFromBgr(Chosen().activeLabel);
}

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
    widget->setAutoFillBackground(true);
}

void SetBoxColours(QWidget* box, const QColor& base, const QColor& text) {
    QPalette p = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, base);
        if (text.isValid()) p.setColor(group, QPalette::Text, text);
    }
    box->setPalette(p);
}

void ColourNumberedLabels(QWidget* window,
                          const std::function<QColor(std::optional<int>)>& colour) {
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QString name = label->objectName();
        if (!name.startsWith(QLatin1String("label"), Qt::CaseInsensitive)) continue;
        const QColor c = colour(LabelNumber(name));
        if (c.isValid()) SetLabelColour(label, c);
    }
}

void ColourStepLabels(QWidget* window, int step) {
    ColourNumberedLabels(window, [step](std::optional<int> n) {
        return n && *n <= step ? LabelColour() : QColor();
    });
}

void ColourCaseLabels(QWidget* case1, QWidget* case3, int shownCase) {
    SetLabelColour(case1, shownCase == CaseWithoutSupplies ? ActiveLabelColour() : LabelColour());
    SetLabelColour(case3, shownCase == CaseWithSupplies ? ActiveLabelColour() : LabelColour());
}

void ColourCategoryLabels(QWidget* window, int category) {
    ColourNumberedLabels(window, [category](std::optional<int> n) {
        return n == category ? ActiveLabelColour() : LabelColour();
    });
}
