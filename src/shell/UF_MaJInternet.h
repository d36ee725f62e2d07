#pragma once
#include <QDialog>

class Tfrm_MajInternet : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_MajInternet(QWidget* parent = nullptr);
};
