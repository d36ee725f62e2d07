#include "platform/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/Guard.h"

VelmoApplication::VelmoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VelmoApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

void VelmoApplication::setupLocale() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* qtbase = new QTranslator(qApp);
    if (qtbase->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtbase);
}
