#include "shell/UF_InfosProgramme.h"

Tfrm_InfosProgramme::Tfrm_InfosProgramme(QWidget* parent) : QDialog(parent) {}
