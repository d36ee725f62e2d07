/*
 * Runs start-up once: it sets the application name and font, makes sure the skeleton database
 * exists, shows the splash for a timed pause or modally, and shows the presentation unless the
 * settings hide it. It then builds the main window and runs the event loop. The splash stays
 * registered through SetSplashScreen for the whole run and is deleted only after the main window
 * is gone.
 */
#include "shell/Startup.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QTimer>
#include <memory>

#include "data/Settings.h"
#include "data/Skeleton.h"
#include "platform/CheckedDialog.h"
#include "platform/Guard.h"
#include "shell/UF_InfosProgramme.h"
#include "shell/UF_Principal.h"
#include "shell/UF_SplashScreen.h"

namespace {
// Runs a local event loop for the given time, so the timed splash gets painted and queued events
// are processed during the pause.
void WaitPainting(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
}  // namespace

int RunStartup(const StartupHooks& hooks) {
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    // The metrics of the fonts the screens were drawn with.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Liberation Sans"));
    QApplication::setFont(font);
    // As an installer would: new projects are copies of this file.
    RunGuarded([] { EnsureSkeleton(); });

    auto* splash = new Tfrm_SplashScreen(nullptr);
    SetSplashScreen(splash);
    if (ReadFlagSetting(Settings::SplashAuto)) {
        splash->showTimed();
        (hooks.pause ? hooks.pause : WaitPainting)(4000);
    } else {
        RunGuarded([splash] { splash->exec(); });
    }

    if (!ReadFlagSetting(Settings::PresentationHidden)) {
        RunGuarded([] { ExecDialog<Tfrm_InfosProgramme>(nullptr); });
    }

    int result = 0;
    {
        // Scoped so the main window is destroyed before the splash is deleted. When FormCreate
        // asks to quit, the window is never shown and the exit code stays 0.
        auto main = std::make_unique<Tfrm_Principal>();
        RunGuarded([&] { main->FormCreate(); });
        if (!main->quitRequested()) {
            main->show();
            result = hooks.eventLoop ? hooks.eventLoop() : QApplication::exec();
        }
    }
    delete SplashScreen();
    SetSplashScreen(nullptr);
    return result;
}
