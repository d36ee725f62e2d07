/*
 * Declares a QDialog subclass with only a parent-taking constructor.
 */
#pragma once
#include <QDialog>

class Tfrm_Coordonnees : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Coordonnees(QWidget* parent = nullptr);
};
