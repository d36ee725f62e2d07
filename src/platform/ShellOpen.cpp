/*
 * Sends documents, addresses and programs to the desktop, or to a replacement hook when one is
 * set. Each entry point first asks the shared hook from Hook(): when it is non-empty, the request
 * goes to it and its answer is returned unchanged; otherwise the matching Qt call runs. Only
 * documents are first checked for an opener, so that a desktop that would launch nothing reports
 * false.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

const QString WebSiteAddress = QStringLiteral("https://www.velmo.fr");
const QString SupportMailAddress = QStringLiteral("support@velmo.fr");

namespace {
// A function-local static, created on first use and shared by every function here;
// SetShellOpenHook assigns into it.
ShellOpenHook& Hook() {
    static ShellOpenHook hook;
    return hook;
}

bool OpenUrl(const QString& target, const QUrl& url) {
    // Addresses reach the hook as the target text alone, with no arguments or working folder.
    if (Hook()) return Hook()({target, {}, {}});
    return QDesktopServices::openUrl(url);
}
}  // namespace

void SetShellOpenHook(ShellOpenHook hook) {
    Hook() = std::move(hook);
}

namespace {
// The desktop launches its opener without waiting for it: ask first whether any program takes
// documents of this kind, so that "nothing happened" can be said.
bool DesktopCanOpen(const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // On Linux-like desktops, having no xdg-open means nothing can be launched. Having no xdg-mime
    // means the answer cannot be checked, so the request is let through.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return true;
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                    QMimeDatabase().mimeTypeForFile(QFileInfo(path)).name()});
    // A query that has not finished within three seconds is also let through. An empty answer
    // means no default program is set for the file's MIME type.
    if (!p.waitForFinished(3000)) return true;
    return !p.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(path);
    return true;
#endif
}
}  // namespace

bool OpenDocument(const QString& path) {
    if (Hook()) return Hook()({path, {}, {}});
    return DesktopCanOpen(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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
