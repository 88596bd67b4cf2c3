// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/commandline.h"
#include "kvtool/commands.h"
#include "kvtool/inputfile.h"
#include "kvtool/output.h"
#include "kvtool/outputtarget.h"

#include "kvcore/document/documentcheck.h"
#include "kvcore/document/writabletext.h"
#include "kvcore/io/filenamebytes.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonplaces.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

#include <QCommandLineParser>

#include <cstdio>
#include <functional>
#include <optional>
#include <variant>

namespace {

struct JsonFileOptions
{
    QString file;
    QString output;
    bool utf8 = false;

    // As the editor reads and writes the data file: in the ANSI code page unless the file is UTF-8.
    TJSONEncoding Encoding() const { return utf8 ? TJSONEncoding::Utf8 : TJSONEncoding::AnsiCodePage; }
};

// The options, or the exit code when the command ends here.
std::variant<JsonFileOptions, int> ParseJsonFileOptions(const QString &command, const QStringList &arguments,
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
    if (const std::optional<int> exitCode = ParseArguments(parser, command, arguments, {QStringLiteral("FILE")}))
        return *exitCode;
    JsonFileOptions options;
    options.file = parser.positionalArguments().constFirst();
    options.output = withOutput && parser.isSet(outputOption) ? parser.value(outputOption) : options.file;
    options.utf8 = parser.isSet(utf8Option);
    if (withOutput && parser.values(outputOption).size() > 1)
        return UsageError(command, QStringLiteral("-o given more than once"));
    if (withOutput && options.output.isEmpty())
        return UsageError(command, QStringLiteral("-o: empty file name"));
    if (const std::optional<int> exitCode = RefuseClosedStandardHandles(command, options.file, options.output))
        return *exitCode;
    // Standard input cannot be written back.
    if (withOutput && options.output == QStringLiteral("-") && !parser.isSet(outputOption))
        return UsageError(command, QStringLiteral("-o OUT is needed when FILE is -"));
    return options;
}

// The word that editors' error parsers know, before the place in the data.
const char *EditorSeverityWord(TCheckSeverity severity)
{
    return severity == TCheckSeverity::Error ? "error" : "warning";
}

// Reads the file as the editor reads the data file. Text after the root
// object and \u escapes, which the reader passes over, fail too: a script
// would take the file for sound, and the editor's next save would drop them.
void LoadWhole(TJSONObject &document, const JsonFileOptions &options, TJSONPlaces *places = nullptr)
{
    const TJSONReadNotes notes = LoadInput(document, options.file, options.Encoding(), places);
    const auto failAt = [](const TTextPlace &place, std::string message) {
        EJSONException failure(std::move(message));
        failure.Place = place;
        throw failure;
    };
    if (notes.TextAfterEndAt)
        failAt(*notes.TextAfterEndAt, JSONMessages::TextAfterEnd(notes.TextAfterEndAt->Line));
    if (notes.DroppedEscapeAt)
        failAt(*notes.DroppedEscapeAt, JSONMessages::DroppedEscape(notes.DroppedEscapeAt->Line));
}

// The first value that is, or whose key is, a string holding a raw control
// character, and that character.
std::optional<std::pair<const TJSONStreamClass *, char>> FindRawControl(const TJSONStreamClass &value)
{
    if (const auto *text = dynamic_cast<const TJSONString *>(&value)) {
        if (const std::optional<char> control = RawControlCharacter(text->Value))
            return std::pair{&value, *control};
    } else if (const auto *object = dynamic_cast<const TJSONObject *>(&value)) {
        for (int i = 0; i < object->Count(); ++i) {
            if (const std::optional<char> control = RawControlCharacter(object->NameAt(i)->Value))
                return std::pair<const TJSONStreamClass *, char>{object->ValueAt(i), *control};
            if (auto found = FindRawControl(*object->ValueAt(i)))
                return found;
        }
    } else if (const auto *array = dynamic_cast<const TJSONArray *>(&value)) {
        for (int i = 0; i < array->Count(); ++i) {
            if (auto found = FindRawControl(*array->ItemAt(i)))
                return found;
        }
    }
    return std::nullopt;
}

// A raw control character reads, and the game takes it into the string as it
// stands, where a save of the editor would refuse it.
void RefuseRawControl(const TJSONObject &document, const TJSONPlaces &places)
{
    const auto found = FindRawControl(document);
    if (!found)
        return;
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(static_cast<unsigned char>(found->second)));
    EJSONException failure(std::string("Raw control character ") + code + " in a string");
    failure.Place = places.PlaceOf(found->first);
    throw failure;
}

// Reads the one FILE as the editor reads the data file and hands it to use;
// when it does not read, says why instead. places, when given, learns where
// the document's values stand.
int WithDocument(const QString &command, const QStringList &arguments, TJSONPlaces *places,
                 const std::function<int(const JsonFileOptions &, const TJSONObject &)> &use)
{
    const auto parsed = ParseJsonFileOptions(command, arguments, false);
    if (const int *exitCode = std::get_if<int>(&parsed))
        return *exitCode;
    const auto &options = std::get<JsonFileOptions>(parsed);
    TJSONObject document(nullptr);
    TJSONPlaces ownPlaces;
    if (!places)
        places = &ownPlaces;
    try {
        LoadWhole(document, options, places);
        RefuseRawControl(document, *places);
    } catch (const std::exception &error) {
        PrintFailure(FileNameBytes(options.file).toStdString(), error);
        return ExitFailure;
    }
    return use(options, document);
}

} // namespace

int RunCheck(const QStringList &arguments)
{
    return WithDocument(QStringLiteral("check"), arguments, nullptr, [](const JsonFileOptions &, const TJSONObject &) {
        PrintReport("OK");
        return ExitOk;
    });
}

int RunFormat(const QStringList &arguments)
{
    const auto parsed = ParseJsonFileOptions(QStringLiteral("format"), arguments, true);
    if (const int *exitCode = std::get_if<int>(&parsed))
        return *exitCode;
    const auto &options = std::get<JsonFileOptions>(parsed);
    TJSONObject document(nullptr);
    try {
        LoadWhole(document, options);
        WriteOutput(options.output, WriteJSON(document, options.Encoding()));
    } catch (const std::exception &error) {
        PrintFailure(FileNameBytes(options.file).toStdString(), error);
        return ExitFailure;
    }
    return ExitOk;
}

int RunLint(const QStringList &arguments)
{
    TJSONPlaces places;
    return WithDocument(QStringLiteral("lint"), arguments, &places,
                        [&places](const JsonFileOptions &options, const TJSONObject &document) {
                            const std::string file = FileNameBytes(options.file).toStdString();
                            bool failed = false;
                            for (const TCheckFinding &finding : CheckDocument(document)) {
                                PrintReport(FilePlace(file, places.PlaceOf(finding.Value)) + ": "
                                            + EditorSeverityWord(finding.Severity) + ": " + finding.Place + ": "
                                            + SeverityText(finding.Severity) + ": " + finding.Message);
                                failed = failed || finding.Severity == TCheckSeverity::Error;
                            }
                            return failed ? ExitFailure : ExitOk;
                        });
}
