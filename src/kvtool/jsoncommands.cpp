// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/commands.h"

#include "kvcore/document/documentcheck.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonvalues.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

struct JsonFileOptions
{
    QString file;
    QString output;
    bool utf8 = false;
};

std::optional<JsonFileOptions> ParseJsonFileOptions(const QString &command, const QStringList &arguments,
                                                    bool withOutput)
{
    QCommandLineParser parser;
    const QCommandLineOption utf8Option(QStringLiteral("utf8"),
                                        QStringLiteral("The file is UTF-8, not the ANSI code page."));
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Write to this file instead."), QStringLiteral("OUT"));
    parser.addOption(utf8Option);
    if (withOutput)
        parser.addOption(outputOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The JSON file."));
    if (!parser.parse(QStringList{command} + arguments) || parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: kvtool %s FILE%s [--utf8]\n", qPrintable(command), withOutput ? " [-o OUT]" : "");
        return std::nullopt;
    }
    JsonFileOptions options;
    options.file = parser.positionalArguments().constFirst();
    options.output = withOutput && parser.isSet(outputOption) ? parser.value(outputOption) : options.file;
    options.utf8 = parser.isSet(utf8Option);
    return options;
}

// Reads the file as the editor reads the data file. Text after the root
// object, which the reader passes over, fails too: a script would take the
// file for sound, and the editor's next save would drop that text.
void LoadWhole(TJSONObject &document, const QString &fileName)
{
    if (const std::optional<int> line = document.LoadFromFile(fileName))
        throw EJSONException(JSONMessages::TextAfterEnd(*line));
}

// Reads the one FILE as the editor reads the data file and hands it to use;
// when it does not read, prints the reader's message on stdout instead.
int WithDocument(const QString &command, const QStringList &arguments,
                 const std::function<int(const TJSONObject &)> &use)
{
    const auto options = ParseJsonFileOptions(command, arguments, false);
    if (!options)
        return ExitUsage;
    TJSONObject document(nullptr);
    try {
        // As the editor reads the data file: from the ANSI code page unless the file is UTF-8.
        const TJSONCodePageScope conversion(!options->utf8);
        LoadWhole(document, options->file);
    } catch (const std::exception &error) {
        // Text that does not read says where, as compilers do, so editors jump there.
        const auto *readFailure = dynamic_cast<const EJSONException *>(&error);
        if (readFailure && readFailure->Place)
            std::printf("%s:%d:%d: ", qPrintable(options->file), readFailure->Place->Line, readFailure->Place->Column);
        std::printf("%s\n", error.what());
        return ExitFailure;
    }
    return use(document);
}

} // namespace

int RunCheck(const QStringList &arguments)
{
    return WithDocument(QStringLiteral("check"), arguments, [](const TJSONObject &) {
        std::printf("OK\n");
        return ExitOk;
    });
}

int RunFormat(const QStringList &arguments)
{
    const auto options = ParseJsonFileOptions(QStringLiteral("format"), arguments, true);
    if (!options)
        return ExitUsage;
    TJSONObject document(nullptr);
    try {
        const TJSONCodePageScope conversion(!options->utf8);
        LoadWhole(document, options->file);
        document.SaveToFile(options->output);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return ExitFailure;
    }
    return ExitOk;
}

int RunLint(const QStringList &arguments)
{
    return WithDocument(QStringLiteral("lint"), arguments, [](const TJSONObject &document) {
        bool failed = false;
        for (const TCheckFinding &finding : CheckDocument(document)) {
            std::printf("%s: %s: %s\n", finding.Place.c_str(), SeverityText(finding.Severity), finding.Message.c_str());
            failed = failed || finding.Severity == TCheckSeverity::Error;
        }
        return failed ? ExitFailure : ExitOk;
    });
}
