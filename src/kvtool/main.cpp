// SPDX-License-Identifier: GPL-3.0-or-later
// kvtool: the editor's checks and conversions for scripts and CI.
#include "kvtool/commandline.h"
#include "kvtool/commands.h"

#include "kvcore/app/projectversion.h"
#include "kvcore/io/filesizelimit.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    IgnoreFileSizeLimitSignal();
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return UsageError(QString(), QStringLiteral("missing command"));
    const QString first = arguments.takeFirst();
    const bool help = first == QStringLiteral("--help") || first == QStringLiteral("-h");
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
    if (first.startsWith(u'-'))
        return UsageError(QString(), QStringLiteral("unknown option ") + first);
    const TCommand *command = FindCommand(first);
    if (!command)
        return UsageError(QString(), QStringLiteral("no such command: ") + first);
    return command->Run(arguments);
}
