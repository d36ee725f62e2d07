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
    VelmoApplication app(argc, argv);
    VelmoApplication::setupLocale();
    VelmoApplication::setupIdentity();
    return RunStartup();
}
