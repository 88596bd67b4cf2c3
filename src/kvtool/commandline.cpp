// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/commandline.h"

#include "kvtool/commands.h"
#include "kvtool/output.h"

#include "kvcore/io/standardstreams.h"

#include <QCommandLineOption>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// FindCommand searches this table and UsageText prints it in this order; Name must match the first
// argument exactly.
constexpr TCommand Commands[] = {
    {"check", "check FILE [--utf8]", RunCheck},
    {"lint", "lint FILE [--utf8]", RunLint},
    {"format", "format FILE [-o OUT] [--utf8]", RunFormat},
    {"terrain", "terrain FILE OUT.png [--size N]", RunTerrain},
    {"pack", "pack --list URL [--game DIR] OUT.zip", RunPack},
    {"recover", "recover [DIR [-o OUT]]", RunRecover},
};

// Lines that are no command's.
constexpr const char *OtherSynopses[] = {"--help", "--version"};

// Turns a name from QCommandLineParser back into what the user typed: "o" gives "-o", "utf8" gives
// "--utf8".
QString DashedOption(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Qt's "Missing value after '--size'." as the other usage errors read.
QString AsUsageError(QString text)
{
    // Drops a final full stop and lowers the first letter; an empty text is left empty, so text[0]
    // is never read on it.
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace

const TCommand *FindCommand(const QString &name)
{
    const auto found =
        std::ranges::find_if(Commands, [&](const TCommand &command) { return name == QLatin1String(command.Name); });
    // A miss gives the end pointer and so nullptr; a hit points into the static table, valid for
    // the whole run.
    return found == std::end(Commands) ? nullptr : found;
}

QString UsageText(const QString &command)
{
    QStringList synopses;
    // A name not in the table, the empty default included, gives the full list, with the --help
    // and --version lines after the commands.
    if (const TCommand *one = FindCommand(command)) {
        synopses.append(QLatin1String(one->Synopsis));
    } else {
        for (const TCommand &each : Commands)
            synopses.append(QLatin1String(each.Synopsis));
        for (const char *other : OtherSynopses)
            synopses.append(QLatin1String(other));
    }
    QString text;
    // Only the first line gets "usage: "; the others are indented by seven spaces so that "kvtool"
    // lines up under it.
    for (const QString &synopsis : synopses)
        text += (text.isEmpty() ? QStringLiteral("usage: ") : QStringLiteral("       ")) + QStringLiteral("kvtool ")
                + synopsis + u'\n';
    return text;
}

int UsageError(const QString &command, const QString &what)
{
    // The message goes through PrintDiagnostic, so odd bytes in it are escaped; the usage text
    // after it is written as is.
    PrintDiagnostic((QStringLiteral("kvtool: ") + what).toStdString());
    std::fputs(qUtf8Printable(UsageText(command)), stderr);
    return ExitUsage;
}

std::optional<int> ParseArguments(QCommandLineParser &parser, const QString &command, const QStringList &arguments,
                                  const QStringList &positionalNames)
{
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show the usage."));
    parser.addOption(helpOption);
    for (const QString &name : positionalNames)
        parser.addPositionalArgument(name, QString());
    // The command name goes first because parse takes the first element of the list as the program
    // name.
    if (!parser.parse(QStringList{command} + arguments)) {
        // An unknown option is named as the user wrote it; any other parse error, such as a
        // missing value, uses Qt's text reworded.
        const QStringList unknown = parser.unknownOptionNames();
        return UsageError(command, unknown.isEmpty()
                                       ? AsUsageError(parser.errorText())
                                       : QStringLiteral("unknown option ") + DashedOption(unknown.first()));
    }
    // Help is checked before the positionals, so "format -h" prints its usage and exits with
    // ExitOk even without FILE.
    if (parser.isSet(helpOption)) {
        std::fputs(qUtf8Printable(UsageText(command)), stdout);
        return ExitOk;
    }
    const QStringList given = parser.positionalArguments();
    // Exactly as many positionals as names: with FILE and OUT.png named and one given, the error
    // says "missing OUT.png"; with three given, it quotes the third.
    if (given.size() < positionalNames.size())
        return UsageError(command, QStringLiteral("missing ") + positionalNames.at(given.size()));
    if (given.size() > positionalNames.size())
        return UsageError(command, QStringLiteral("unexpected argument ") + given.at(positionalNames.size()));
    return std::nullopt;
}

std::optional<int> RefuseClosedStandardHandles(const QString &command, const QString &input, const QString &output)
{
    const QString standard = QStringLiteral("-");
    // Each side is checked only when it is "-"; input comes first, so when both are closed only
    // standard input is reported.
    if (input == standard && StandardInputWasClosed())
        return UsageError(command, QStringLiteral("standard input is closed"));
    if (output == standard && StandardOutputWasClosed())
        return UsageError(command, QStringLiteral("standard output is closed"));
    return std::nullopt;
}
