#pragma once
#include <functional>

struct StartupHooks {
    // The pause of the timed splash; by default a local event loop, so that the splash paints.
    std::function<void(int milliseconds)> pause;
    // Runs the program once the main window is shown; by default the application's event loop.
    std::function<int()> eventLoop;
};

// The start-up sequence: skeleton, splash, presentation, main window, event loop. Returns the
// program's exit code; the event loop does not run when the user declined to create a project.
int RunStartup(const StartupHooks& hooks = {});
