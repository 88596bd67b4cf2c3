// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvcommandline.h"

#include "kvcore/app/projectversion.h"
#include "kvcore/io/standardstreams.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace {

// Exit code for a command line that cannot be followed, kept apart from 0 so a script can tell a
// bad call from a printed answer.
constexpr int ExitUsage = 2;

// QCommandLineParser's own names of its help and version options.
constexpr std::string_view InformationOptions[] = {"-h", "-?", "--help", "--help-all", "-v", "--version"};

// Prints the reason and then the whole help text to standard error, and hands back the usage exit
// code so that each caller can write return UsageError(...) straight into its optional result.
int UsageError(const QCommandLineParser &parser, const QString &what)
{
    std::fprintf(stderr, "karvelin: %s\n%s", qUtf8Printable(what), qUtf8Printable(parser.helpText()));
    return ExitUsage;
}

} // namespace

// The order of checks is parse errors, help, version, then the folder. A folder is tested for
// existence before the working folder is changed, so a missing folder and one that cannot be
// entered get their own messages.
std::optional<int> ApplyCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Karvelin, a Brondal modszerkesztője. A játék mappájában indul, vagy a megadott mappában."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("A játék mappája."), QStringLiteral("[DIR]"));
    // parse() only reports an unknown option or a missing value: unlike process(), it neither
    // prints nor exits, so the message and exit code stay in this function's hands.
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
    // The rest of the program takes the game folder from the process's working folder, so this one
    // call is all a named folder needs.
    if (!QDir::setCurrent(folders.first()))
        return UsageError(parser, QStringLiteral("A mappa nem nyitható meg: ") + folders.first());
    return std::nullopt;
}

// Each raw argument after the program's name is compared whole against the list: "--help" matches,
// "--help=x" or "--HELP" do not. One match anywhere is enough, even next to a folder.
bool AsksForInformation(int argc, char **argv)
{
    // std::find compares std::string_view elements with const char *, so the texts are compared
    // and not the pointers.
    return std::any_of(argv + 1, argv + argc, [](const char *argument) {
        return std::find(std::begin(InformationOptions), std::end(InformationOptions), argument)
               != std::end(InformationOptions);
    });
}

// Only a QCoreApplication is built: it is enough for the parser and the version text, and it needs
// no display.
int ShowInformation(int &argc, char **argv)
{
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("karvelin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KV_VERSION));
    AttachParentConsole();
    // A run that printed nothing and found nothing wrong still ends the program here, with 0.
    return ApplyCommandLine(QCoreApplication::arguments()).value_or(0);
}
