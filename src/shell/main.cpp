#include <QMainWindow>

#include "platform/Application.h"

int main(int argc, char** argv) {
    VelmoApplication app(argc, argv);
    VelmoApplication::setupLocale();
    QMainWindow w;
    w.show();
    return app.exec();
}
