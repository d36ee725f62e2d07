#pragma once
#include <QString>
#include <QStringList>

// Opening documents, addresses and programs with the desktop's associated application.
extern const QString WebSiteAddress;
extern const QString SupportMailAddress;

bool OpenDocument(const QString& path);
bool OpenWebSite();
bool SendMail();
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder);
