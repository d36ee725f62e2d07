#pragma once
#include <QApplication>

// The application object: its notify() is the top-level error handler, so that no exception
// reaches Qt's event loop; the error's message is shown and the program runs on.
class VelmoApplication : public QApplication {
public:
    VelmoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // French locale, Qt's own French buttons, the application's names.
    static void setupLocale();
};
