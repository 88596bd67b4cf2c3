// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>

// A program run to its end: its exit code (-1 when it did not end by
// itself), its output and its error output.
struct TProgramRun
{
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;
};

inline TProgramRun RunProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.readAllStandardOutput(), process.errorString().toUtf8() + process.readAllStandardError()};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}
