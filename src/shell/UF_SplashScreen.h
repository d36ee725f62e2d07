#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The splash screen, also the "À propos de" window. Shown modally it waits for "En avant…";
// the start-up may instead show it timed (showTimed) and hide it later.
class Tfrm_SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SplashScreen(QWidget* parent = nullptr);

    // Shows the window and paints it at once, without waiting for the user.
    void showTimed();

    // The product picture across the upper part of the window.
    static QPixmap ProductPicture(const QSize& size);

    QLabel* Image1;
    QLabel* Label6;
    QLabel* Label4;
    QLabel* Label2;
    QCheckBox* CheckBox1;
    QPushButton* Button1;

public slots:
    void done(int result) override;
};

// The splash screen of the start-up, kept until the program ends ("A propos de" shows it again).
Tfrm_SplashScreen* SplashScreen();
void SetSplashScreen(Tfrm_SplashScreen* splash);
