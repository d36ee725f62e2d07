/*
 * Draws a rubric's distribution as a column of labelled horizontal gauges in a dialog. Each Gauge
 * keeps its progress clamped between zero and its maximum, and every change repaints it. Painting
 * fills a share of the width set by percent(), then draws the percentage twice, each time clipped
 * to one part, so the text takes the colour of whichever part it sits on. Tfrm_Graphique builds
 * its BarCount label and gauge pairs once, in the constructor. setDistribution then measures each
 * gauge against the shared total and hides the pairs that have no bar.
 */
#include "inputs/UF_Graphique.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/FigureText.h"
#include "inputs/Rubrics.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/ScreenParts.h"

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    setMinimumSize(449, 25);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gauge::setMaximum(qint64 maximum) {
    maximum_ = maximum;
    // Lowering the maximum pulls the progress back inside it, and a negative maximum clamps the
    // progress to 0.
    progress_ = qBound<qint64>(0, progress_, qMax<qint64>(maximum_, 0));
    update();
}

void Gauge::addProgress(qint64 amount) {
    // Amounts add to the current progress and the sum is clamped. With a maximum of 1000 and
    // progress 900, adding 300 gives 1000 and adding -2000 gives 0.
    progress_ = qBound<qint64>(0, progress_ + amount, qMax<qint64>(maximum_, 0));
    update();
}

int Gauge::percent() const {
    return GaugePercent(progress_, maximum_);
}

void Gauge::paintEvent(QPaintEvent*) {
    const Palette& palette = CurrentPalette();
    QPainter p(this);
    // The rectangle is one pixel short on the right and bottom so that drawRect's one-pixel
    // outline stays inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), palette.gaugeEmpty.back);
    // Integer division truncates. At 449 pixels the inner width is 448, so 37% fills 448 × 37 /
    // 100 = 165 pixels.
    const int filled = r.width() * percent() / 100;
    // The extra pixel of height makes the bar cover the full height of rect(), since r is one
    // pixel shorter.
    p.fillRect(QRect(r.left(), r.top(), filled, r.height() + 1), palette.gaugeBar.back);
    p.setPen(palette.gaugeBorder);
    p.drawRect(r);
    const QString text = PercentText(percent(), 0);
    // The percentage reads on the empty part and on the bar alike.
    p.setPen(palette.gaugeEmpty.text);
    // First pass: the text in the empty-part colour, visible only to the right of the bar.
    p.setClipRect(QRect(filled, 0, width() - filled, height()));
    p.drawText(rect(), Qt::AlignCenter, text);
    p.setPen(palette.gaugeBar.text);
    // Second pass: the same text in the bar colour, visible only over the filled part.
    p.setClipRect(QRect(0, 0, filled, height()));
    p.drawText(rect(), Qt::AlignCenter, text);
}

Tfrm_Graphique::Tfrm_Graphique(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Graphique"));
    setWindowTitle(QStringLiteral("Graphique"));
    auto* chart = new QWidget(this);
    auto* layout = FlushColumn(chart);
    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("LBL_Titre"));
    QFont tf = Title->font();
    tf.setBold(true);
    tf.setPixelSize(15);
    Title->setFont(tf);
    Title->setWordWrap(true);
    layout->addWidget(Title);
    layout->addSpacing(8);
    // Labels and Gauges fill in creation order, so index k-1 holds Label{k} and Gauge{k};
    // setDistribution relies on this.
    for (int k = 1; k <= BarCount; ++k) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(k));
        auto* gauge = new Gauge(this);
        gauge->setObjectName(QStringLiteral("Gauge%1").arg(k));
        label->setBuddy(gauge);
        layout->addWidget(label);
        layout->addWidget(gauge);
        layout->addSpacing(6);
        Labels << label;
        Gauges << gauge;
    }
    Panel1 = new QPushButton(QStringLiteral("&Fermer"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setDefault(true);
    connect(Panel1, &QPushButton::clicked, this, &QDialog::accept);
    layout->addSpacing(6);
    layout->addLayout(ButtonRow({Panel1}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 18, 24, 18);
    PlaceCard(outer, chart, 900);
    AllowGrowth(this, QSize(497, 0));
}

void Tfrm_Graphique::setDistribution(const QString& title, qint64 total, const QVector<Bar>& bars) {
    Title->setText(title);
    setWindowTitle(title);
    for (int k = 0; k < BarCount; ++k) {
        const bool shown = k < bars.size();
        Labels[k]->setVisible(shown);
        Gauges[k]->setVisible(shown);
        // Every gauge, hidden or not, gets the total as its maximum before any progress is added,
        // so each bar is clamped to the total.
        Gauges[k]->setMaximum(total);
        if (!shown) continue;
        // The non-breaking space keeps the French colon on the caption's line.
        Labels[k]->setText(bars[k].caption + QChar(0x00A0) + QStringLiteral(": ") +
                           EurosText(double(bars[k].amount)));
        Gauges[k]->setAccessibleName(bars[k].caption);
        // Bars past BarCount are ignored, because the loop stops at BarCount.
        Gauges[k]->addProgress(bars[k].amount);
    }
}
