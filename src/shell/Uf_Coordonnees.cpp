/*
 * Defines a constructor that only passes the parent to QDialog.
 */
#include "shell/Uf_Coordonnees.h"

Tfrm_Coordonnees::Tfrm_Coordonnees(QWidget* parent) : QDialog(parent) {}
