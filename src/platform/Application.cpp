#include "platform/Application.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/Guard.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

void VelmoApplication::setupIdentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral("velmo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));
    // The SVG compiled in (cmake/Packaging.cmake), drawn by Qt's SVG icon engine at each size.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmo/velmo.svg")));
}

void VelmoApplication::setupMemory() {
#ifdef __GLIBC__
    // glibc raises this threshold to the largest block freed, and blocks under it stay in the
    // heap once freed: each screen's pictures would be kept after it closed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
