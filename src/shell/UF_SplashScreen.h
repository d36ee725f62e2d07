#pragma once
#include <QDialog>

class Tfrm_SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SplashScreen(QWidget* parent = nullptr);
};
