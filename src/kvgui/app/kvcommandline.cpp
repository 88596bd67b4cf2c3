// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvcommandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int ExitUsage = 2;

int UsageError(const QCommandLineParser &parser, const QString &what)
{
    std::fprintf(stderr, "karvelin: %s\n%s", qUtf8Printable(what), qUtf8Printable(parser.helpText()));
    return ExitUsage;
}

} // namespace

std::optional<int> ApplyCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Karvelin, a Brondal modszerkesztője. A játék mappájában indul, vagy a megadott mappában."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("A játék mappája."), QStringLiteral("[DIR]"));
    if (!parser.parse(arguments))
        return UsageError(parser, parser.errorText());
    if (parser.isSet(helpOption)) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("karvelin %s\n", qUtf8Printable(QCoreApplication::applicationVersion()));
        return 0;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return UsageError(parser, QStringLiteral("Csak egy mappát lehet megadni."));
    if (folders.isEmpty())
        return std::nullopt;
    if (!QFileInfo(folders.first()).isDir())
        return UsageError(parser, QStringLiteral("Nincs ilyen mappa: ") + folders.first());
    if (!QDir::setCurrent(folders.first()))
        return UsageError(parser, QStringLiteral("A mappa nem nyitható meg: ") + folders.first());
    return std::nullopt;
}
