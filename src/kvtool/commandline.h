// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

struct TCommand
{
    const char *Name;
    const char *Synopsis; // the usage line after "kvtool "
    int (*Run)(const QStringList &arguments);
};

// Nothing when there is no command of that name.
const TCommand *FindCommand(const QString &name);

// The usage text, one line a command; of the one command when one is named.
QString UsageText(const QString &command = QString());

// Says on standard error what was wrong, then the usage; returns the exit
// code of a usage error.
int UsageError(const QString &command, const QString &what);

// Reads a command's arguments into parser, which holds the command's own
// options; adds -h/--help and the positional arguments, which must all be
// given. Nothing when the command goes on, else the exit code after the help
// or a usage error has been printed.
std::optional<int> ParseArguments(QCommandLineParser &parser, const QString &command, const QStringList &arguments,
                                  const QStringList &positionalNames);

// A usage error when input or output is "-" for a standard handle that was
// closed when the program started; nothing when the command goes on.
std::optional<int> RefuseClosedStandardHandles(const QString &command, const QString &input, const QString &output);
