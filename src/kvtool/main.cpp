// SPDX-License-Identifier: GPL-3.0-or-later
// kvtool: the editor's checks and conversions for scripts and CI.
#include "kvtool/commandline.h"
#include "kvtool/commands.h"
#include "kvtool/systemarguments.h"

#include "kvcore/app/projectversion.h"
#include "kvcore/io/filesizelimit.h"
#include "kvcore/io/standardstreams.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int Run(QStringList arguments)
{
    // With no arguments at all, the general usage goes to standard error and the exit code is
    // ExitUsage.
    if (arguments.isEmpty())
        return UsageError(QString(), QStringLiteral("missing command"));
    const QString first = arguments.takeFirst();
    const bool help = first == QStringLiteral("--help") || first == QStringLiteral("-h");
    // --help and --version take nothing after them: "kvtool --version x" is a usage error and
    // prints no version.
    if ((help || first == QStringLiteral("--version")) && !arguments.isEmpty())
        return UsageError(QString(), QStringLiteral("unexpected argument ") + arguments.first());
    if (help) {
        std::fputs(qUtf8Printable(UsageText()), stdout);
        return ExitOk;
    }
    if (first == QStringLiteral("--version")) {
        std::printf("kvtool %s\n", KV_VERSION);
        return ExitOk;
    }
    // Any other leading dash is an option before the command, which is never accepted here.
    if (first.startsWith(u'-'))
        return UsageError(QString(), QStringLiteral("unknown option ") + first);
    const TCommand *command = FindCommand(first);
    if (!command)
        return UsageError(QString(), QStringLiteral("no such command: ") + first);
    // The command gets the rest of the list, without its own name.
    return command->Run(arguments);
}

} // namespace

int main(int argc, char *argv[])
{
    // Called before QCoreApplication is made, so the standard handles are seen as they were when
    // the program started.
    HoldClosedStandardHandles();
    QCoreApplication app(argc, argv);
    IgnoreFileSizeLimitSignal();
    // Run's exit code passes through FinishStandardOutput, which gives the process's exit status.
    return FinishStandardOutput("kvtool", Run(SystemArguments(argc, argv)));
}
