#pragma once
#include <QDialog>
#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;

// A horizontal bar gauge: its progress is held between 0 and its maximum and shown as a
// percentage of it.
class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);
    void setMaximum(qint64 maximum);
    void addProgress(qint64 amount);
    qint64 maximum() const { return maximum_; }
    qint64 progress() const { return progress_; }
    int percent() const;
    QSize sizeHint() const override { return {449, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 maximum_ = 100;
    qint64 progress_ = 0;
};

// The distribution chart of a rubric: one labelled gauge per category (eight at most).
class Tfrm_Graphique : public QDialog {
    Q_OBJECT
public:
    static constexpr int BarCount = 8;
    explicit Tfrm_Graphique(QWidget* parent = nullptr);

    struct Bar {
        QString caption;
        qint64 amount = 0;
    };
    // Title of the chart, the total every gauge is measured against, and the bars; the gauges
    // without a bar are hidden.
    void setDistribution(const QString& title, qint64 total, const QVector<Bar>& bars);

    QLabel* Title;
    QVector<QLabel*> Labels;  // Label1..Label8
    QVector<Gauge*> Gauges;   // Gauge1..Gauge8
    QPushButton* Panel1;
};
