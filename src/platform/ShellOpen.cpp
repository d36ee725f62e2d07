#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

const QString WebSiteAddress = QStringLiteral("https://www.velmo.fr");
const QString SupportMailAddress = QStringLiteral("support@velmo.fr");

bool OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool OpenWebSite() { return QDesktopServices::openUrl(QUrl(WebSiteAddress)); }

bool SendMail() { return QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + SupportMailAddress)); }

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}
