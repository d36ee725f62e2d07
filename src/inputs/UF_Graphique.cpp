#include "inputs/UF_Graphique.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "inputs/Rubrics.h"
#include "platform/ButtonRow.h"

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    setFixedSize(449, 25);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gauge::setMaximum(qint64 maximum) {
    maximum_ = maximum;
    progress_ = qBound<qint64>(0, progress_, qMax<qint64>(maximum_, 0));
    update();
}

void Gauge::addProgress(qint64 amount) {
    progress_ = qBound<qint64>(0, progress_ + amount, qMax<qint64>(maximum_, 0));
    update();
}

int Gauge::percent() const {
    return GaugePercent(progress_, maximum_);
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), Qt::white);
    const int filled = r.width() * percent() / 100;
    p.fillRect(QRect(r.left(), r.top(), filled, r.height() + 1), QColor(128, 128, 128));
    p.setPen(QColor(96, 96, 96));
    p.drawRect(r);
    const QString text = QStringLiteral("%1 %").arg(percent());
    // The percentage reads in black on the empty part and in white on the bar.
    p.setPen(Qt::black);
    p.setClipRect(QRect(filled, 0, width() - filled, height()));
    p.drawText(rect(), Qt::AlignCenter, text);
    p.setPen(Qt::white);
    p.setClipRect(QRect(0, 0, filled, height()));
    p.drawText(rect(), Qt::AlignCenter, text);
}

Tfrm_Graphique::Tfrm_Graphique(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Graphique"));
    setWindowTitle(QStringLiteral("Graphique"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("LBL_Titre"));
    QFont tf = Title->font();
    tf.setBold(true);
    tf.setPixelSize(15);
    Title->setFont(tf);
    layout->addWidget(Title);
    layout->addSpacing(8);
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
    Panel1 = new QPushButton(QStringLiteral("&Fermer    "), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setDefault(true);
    connect(Panel1, &QPushButton::clicked, this, &QDialog::accept);
    layout->addSpacing(6);
    layout->addLayout(ButtonRow({Panel1}));
}

void Tfrm_Graphique::setDistribution(const QString& title, qint64 total, const QVector<Bar>& bars) {
    Title->setText(title);
    setWindowTitle(title);
    for (int k = 0; k < BarCount; ++k) {
        const bool shown = k < bars.size();
        Labels[k]->setVisible(shown);
        Gauges[k]->setVisible(shown);
        Gauges[k]->setMaximum(total);
        if (!shown) continue;
        Labels[k]->setText(bars[k].caption + QStringLiteral(" : ") +
                           QString::number(bars[k].amount));
        Gauges[k]->setAccessibleName(bars[k].caption);
        Gauges[k]->addProgress(bars[k].amount);
    }
}
