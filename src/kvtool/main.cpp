// SPDX-License-Identifier: GPL-3.0-or-later
// kvtool: the editor's checks and conversions for scripts and CI.
#include "kvtool/commands.h"

#include "kvcore/app/projectversion.h"
#include "kvcore/io/filesizelimit.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <map>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    IgnoreFileSizeLimitSignal();
    QStringList arguments = QCoreApplication::arguments().mid(1);

    if (arguments == QStringList{QStringLiteral("--version")}) {
        std::printf("kvtool %s\n", KV_VERSION);
        return ExitOk;
    }
    const std::map<QString, std::function<int(const QStringList &)>> commands = {
        {QStringLiteral("check"), RunCheck}, {QStringLiteral("format"), RunFormat},
        {QStringLiteral("lint"), RunLint},   {QStringLiteral("terrain"), RunTerrain},
        {QStringLiteral("pack"), RunPack},
    };
    const auto command = arguments.isEmpty() ? commands.end() : commands.find(arguments.takeFirst());
    if (command == commands.end()) {
        std::fprintf(stderr, "usage: kvtool check FILE [--utf8]\n"
                             "       kvtool format FILE [-o OUT] [--utf8]\n"
                             "       kvtool lint FILE [--utf8]\n"
                             "       kvtool terrain FILE OUT.png [--size N]\n"
                             "       kvtool pack --list URL [--game DIR] OUT.zip\n"
                             "       kvtool --version\n");
        return ExitUsage;
    }
    return command->second(arguments);
}
