#include "platform/Application.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    VelmoApplication app(argc, argv);
    VelmoApplication::setupLocale();
    return RunStartup();
}
