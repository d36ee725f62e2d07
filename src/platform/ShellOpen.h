#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Opening documents, addresses and programs with the desktop's associated application. The
// functions say whether the desktop took the request; callers tell the user when it did not.
extern const QString WebSiteAddress;
extern const QString SupportMailAddress;

bool OpenDocument(const QString& path);
bool OpenWebSite();
bool SendMail();  // a new mail to SupportMailAddress
bool StartProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder);

// What the desktop is asked to open: a local file path, an address ("https://...", "mailto:...")
// or a program with its arguments and working folder.
struct ShellRequest {
    QString target;
    QStringList arguments;
    QString workingFolder;
};

// Replaces the desktop (tests): the hook receives each request and returns its success.
// An empty hook restores the desktop.
using ShellOpenHook = std::function<bool(const ShellRequest&)>;
void SetShellOpenHook(ShellOpenHook hook);
