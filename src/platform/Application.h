#pragma once
#include <QApplication>

// The application object: its notify() is the top-level error handler, so that no exception
// reaches Qt's event loop; the error's message is shown and the program runs on.
class VelmoApplication : public QApplication {
public:
    VelmoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // French locale, Qt's own French buttons.
    static void setupLocale();
    // How the desktop knows the program: its menu entry, under which the taskbar groups its
    // windows, and its icon, which every window and dialog inherits.
    static void setupIdentity();
    // Large blocks (a window's picture, a page of the preview) go back to the system when freed.
    static void setupMemory();
};
