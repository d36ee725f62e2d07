#pragma once
#include <QString>
#include <QStringList>

// What the command line asks, read before any window or display exists: start the program, or
// answer in the terminal and exit.
enum class CommandLineAction { Run, Help, Version, Refuse };

struct CommandLineRequest {
    CommandLineAction action = CommandLineAction::Run;
    QString why;  // Refuse: what was wrong, in French
};

// The arguments after the program's name. Qt's own options (-platform, -style…) go on to Qt.
CommandLineRequest ParseCommandLine(const QStringList& arguments);

struct CommandLineAnswer {
    QString text;
    bool toStandardError = false;
    int exitCode = 0;
};

// The text and exit code of a request other than Run. Needs an application object (a plain
// QCoreApplication is enough): the usage names the folders of this installation.
CommandLineAnswer AnswerCommandLine(const CommandLineRequest& request);
