// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/commandline.h"
#include "kvtool/commands.h"
#include "kvtool/output.h"
#include "kvtool/outputtarget.h"

#include "kvcore/document/kvdocument.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/recovery/journalrecovery.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

// Builds one report line: the folder, the step count, and then the time of the last step and a
// damage note when they apply. For example, a journal with one step gives "DIR: 1 step, last ...",
// and an empty one gives "DIR: 0 steps". The folder comes from the journal's header when it has
// one, and from gameFolder otherwise.
std::string Described(const QString &gameFolder, const TJournalContents &contents)
{
    const QString folder = QDir::toNativeSeparators(contents.Header ? contents.Header->GameFolder : gameFolder);
    QString line = folder
                   + QStringLiteral(": %1 %2")
                         .arg(contents.Steps.size())
                         .arg(contents.Steps.size() == 1 ? QStringLiteral("step") : QStringLiteral("steps"));
    // With no steps there is no last time to show.
    if (!contents.Steps.empty())
        line += QStringLiteral(", last %1").arg(contents.LastTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    if (contents.Damaged)
        line += QStringLiteral(", damaged after them");
    return line.toStdString();
}

} // namespace

int RunRecover(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Write the recovered document to OUT."),
                                          QStringLiteral("OUT"));
    parser.addOption(outputOption);
    // The folder is taken as a leading argument that does not start with '-'. It is cut off before
    // parsing, so the parser sees only options and no positional names. For example, "recover /g
    // -o out.json" gives the folder "/g", and the parser sees "-o out.json".
    const bool withFolder = !arguments.isEmpty() && !arguments.first().startsWith(u'-');
    const QString command = QStringLiteral("recover");
    if (const std::optional<int> exitCode = ParseArguments(parser, command, arguments.mid(withFolder ? 1 : 0), {}))
        return *exitCode;
    if (!withFolder) {
        // Listing every journal writes no document, so an output file with no folder to recover
        // from is refused.
        if (parser.isSet(outputOption))
            return UsageError(command, QStringLiteral("missing DIR"));
        // A folder's entry stays when its journal is emptied: only journals are listed.
        for (const QString &folder : TRecoveryEntry::All()) {
            const TJournalContents contents = TJournalContents::Read(TRecoveryEntry::AtFolder(folder));
            // Entries whose journal has no header are skipped, so a folder whose journal was
            // emptied is not listed.
            if (contents.Header)
                PrintReport(Described(folder, contents));
        }
        return ExitOk;
    }
    const QString gameFolder = arguments.first();
    const TRecoveryEntry entry(gameFolder);
    // With a folder but no -o, only the description is printed, and the exit status is 0 even when
    // the journal is empty.
    if (!parser.isSet(outputOption)) {
        PrintReport(Described(gameFolder, TJournalContents::Read(entry)));
        return ExitOk;
    }
    const QString dataFile = QDir(gameFolder).filePath(TKVDocument::FileName);
    try {
        const std::optional<TRecoveredDocument> recovered = RecoverDocument(entry, dataFile);
        // No recovered document means there was nothing to replay, which counts as a failure.
        if (!recovered) {
            PrintDiagnostic("kvtool: no unsaved changes to recover for " + gameFolder.toStdString());
            return ExitFailure;
        }
        // The document is written in the ANSI code page encoding.
        WriteOutput(parser.value(outputOption), WriteJSON(*recovered->Root, TJSONEncoding::AnsiCodePage));
        // A damaged journal still yields the document built from the steps before the damage, so
        // the output is written first and the warning follows on stderr.
        if (recovered->Damaged)
            PrintDiagnostic("kvtool: the journal is damaged; the " + std::to_string(recovered->Steps)
                            + " steps before the damage were recovered");
    } catch (const std::exception &error) {
        // Any failure of recovery or writing is reported against the output name.
        PrintFailure(parser.value(outputOption).toStdString(), error);
        return ExitFailure;
    }
    return ExitOk;
}
