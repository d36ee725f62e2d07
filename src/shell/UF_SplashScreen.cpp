#include "shell/UF_SplashScreen.h"

Tfrm_SplashScreen::Tfrm_SplashScreen(QWidget* parent) : QDialog(parent) {}
