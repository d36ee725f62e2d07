#include "platform/Colours.h"

#include <QLabel>
#include <QWidget>

#include "data/AppState.h"

QColor ColourFromBgr(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ColourToBgr(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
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

void ColourStepLabels(QWidget* window, int step) {
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QString name = label->objectName();
        if (!name.startsWith(QLatin1String("label"), Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int n = name.mid(5, 2).toInt(&ok);
        if (ok && n <= step) SetLabelColour(label, ColourFromBgr(LabelColour));
    }
}
