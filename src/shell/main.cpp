#include <QCoreApplication>
#include <cstdio>

#include "platform/Application.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    // Read before any QApplication exists: --help and --version answer without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineRequest request = ParseCommandLine(arguments);
    if (request.action != CommandLineAction::Run) {
        QCoreApplication core(argc, argv);
        const CommandLineAnswer answer = AnswerCommandLine(request);
        std::fputs(answer.text.toUtf8().constData(), answer.toStandardError ? stderr : stdout);
        return answer.exitCode;
    }
#ifdef Q_OS_UNIX
    // Without a screen, the windowing library would stop the program with its own English words.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(
            "velmo\u00a0: aucun écran graphique n'est disponible (ni DISPLAY ni "
            "WAYLAND_DISPLAY). Lancez Velmo depuis votre bureau\u202f; «\u00a0velmo --help\u00a0» "
            "répond aussi dans un terminal.\n",
            stderr);
        return 1;
    }
#endif
    VelmoApplication::setupMemory();
    VelmoApplication app(argc, argv);
    VelmoApplication::setupLocale();
    VelmoApplication::setupIdentity();
    return RunStartup();
}
