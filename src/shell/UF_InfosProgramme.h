#pragma once
#include <QDialog>

class Tfrm_InfosProgramme : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_InfosProgramme(QWidget* parent = nullptr);
};
