#include "shell/UF_MaJInternet.h"

Tfrm_MajInternet::Tfrm_MajInternet(QWidget* parent) : QDialog(parent) {}
