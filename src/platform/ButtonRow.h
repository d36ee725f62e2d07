#pragma once
#include <QHBoxLayout>
#include <QWidget>
#include <initializer_list>

// The row of buttons at the bottom of a dialog, pushed to the right.
inline QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    return row;
}
