#include "platform/Application.h"
#include "shell/UF_Startup.h"

int main(int argc, char** argv) {
    VelmoApplication app(argc, argv);
    VelmoApplication::setupLocale();
    return RunStartup();
}
