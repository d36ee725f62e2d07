#pragma once
#include <QHBoxLayout>
#include <QWidget>
#include <initializer_list>

// The row at the bottom of a dialog: `left` widgets (a check box, a note) on the left, the
// buttons pushed to the right.
inline QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> left,
                              std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left) row->addWidget(w);
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    return row;
}

inline QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
    return ButtonRow({}, buttons);
}
