#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

const QString WebSiteAddress = QStringLiteral("https://www.velmo.fr");
const QString SupportMailAddress = QStringLiteral("support@velmo.fr");

namespace {
ShellOpenHook& Hook() {
    static ShellOpenHook hook;
    return hook;
}

bool OpenUrl(const QString& target, const QUrl& url) {
    if (Hook()) return Hook()({target, {}, {}});
    return QDesktopServices::openUrl(url);
}
}  // namespace

void SetShellOpenHook(ShellOpenHook hook) {
    Hook() = std::move(hook);
}

bool OpenDocument(const QString& path) {
    return OpenUrl(path, QUrl::fromLocalFile(path));
}

bool OpenWebSite() {
    return OpenUrl(WebSiteAddress, QUrl(WebSiteAddress));
}

bool SendMail() {
    const QString address = QStringLiteral("mailto:") + SupportMailAddress;
    return OpenUrl(address, QUrl(address));
}

bool StartProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder) {
    if (Hook()) return Hook()({program, arguments, workingFolder});
    return QProcess::startDetached(program, arguments, workingFolder);
}
