// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/commandline.h"
#include "kvtool/commands.h"
#include "kvtool/output.h"

#include "kvtool/stopsignals.h"

#include "kvcore/io/filenamebytes.h"
#include "kvcore/modpacker/modpacker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The run without a window: statuses go to stderr. The names in messages
// come back as the command line gave them (FileNameText). The message that the
// window would show ends the run: on stdout when it names the archive made,
// which is what a script reads, on stderr when it says why none was.
class TConsoleHandOvers : public TModPackerHandOvers
{
public:
    void SetStatus(const QString &text) override { PrintDiagnostic(FileNameText(text)); }
    void ShowError(const QString &text) override { m_messages.append(text); }
    void Close() override { std::fflush(stderr); }

    void PrintMessages(bool packed) const
    {
        for (const QString &message : m_messages)
            packed ? PrintReport(FileNameText(message)) : PrintDiagnostic(FileNameText(message));
    }

private:
    QStringList m_messages;
};

} // namespace

int RunPack(const QStringList &arguments)
{
    const QString command = QStringLiteral("pack");
    QCommandLineParser parser;
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("Address of the reference list."),
                                        QStringLiteral("URL"));
    const QCommandLineOption gameOption(QStringLiteral("game"), QStringLiteral("The game folder."),
                                        QStringLiteral("DIR"), QStringLiteral("."));
    parser.addOption(listOption);
    parser.addOption(gameOption);
    if (const std::optional<int> exitCode = ParseArguments(parser, command, arguments, {QStringLiteral("OUT.zip")}))
        return *exitCode;
    if (!parser.isSet(listOption))
        return UsageError(command, QStringLiteral("missing --list URL"));
    const QUrl url(parser.value(listOption), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")))
        return UsageError(command, QStringLiteral("--list: not an http or https address: ") + parser.value(listOption));
    const QString gameFolder = parser.value(gameOption);
    if (!QFileInfo(gameFolder).isDir())
        return UsageError(command, QStringLiteral("--game: not a folder: ") + gameFolder);
    const QString zipFile = parser.positionalArguments().constFirst();
    // The packer would find out only after the whole download and scan, and
    // could then only say that it failed.
    const QString zipFolder = QFileInfo(zipFile).path();
    if (!QFileInfo(zipFolder).isDir()) {
        PrintDiagnostic(
            FileNameText(QStringLiteral("Unable to create file \"%1\": no folder \"%2\"").arg(zipFile, zipFolder)));
        return ExitFailure;
    }
    TConsoleHandOvers handOvers;
    TModPacker packer(handOvers, zipFile, url, gameFolder);
    // On a thread of its own, as in the editor, so that it can be asked to
    // stop: its temporary files go with it.
    bool written = false;
    const std::unique_ptr<QThread> worker(QThread::create([&] { written = packer.Run(); }));
    TStopSignals stopSignals([&] {
        worker->requestInterruption();
        worker->quit();
    });
    QObject::connect(worker.get(), &QThread::finished, QCoreApplication::instance(), &QCoreApplication::quit);
    worker->start();
    if (!worker->isRunning() && !worker->isFinished()) {
        // No thread to be had, for want of memory.
        PrintDiagnostic(ModPackerFailureMessage().toStdString());
        return ExitFailure;
    }
    QCoreApplication::exec();
    worker->wait();
    handOvers.PrintMessages(written);
    stopSignals.EndProcessIfReceived();
    return written ? ExitOk : ExitFailure;
}
