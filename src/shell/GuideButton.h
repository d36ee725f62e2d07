#pragma once
#include <QToolButton>

// The tall guide button of the main window: an open book over a coin above its caption.
class GuideButton : public QToolButton {
public:
    explicit GuideButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
