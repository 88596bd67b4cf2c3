// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/commands.h"

#include "kvtool/stopsignals.h"

#include "kvcore/modpacker/modpacker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

// The run without a window: statuses go to stderr, the messages that the
// window would show to stdout.
class TConsoleHandOvers : public TModPackerHandOvers
{
public:
    void SetStatus(const QString &text) override { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }
    void ShowError(const QString &text) override { std::printf("%s\n", qUtf8Printable(text)); }
    void Close() override { std::fflush(stdout); }
};

} // namespace

int RunPack(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("Address of the reference list."),
                                        QStringLiteral("URL"));
    const QCommandLineOption gameOption(QStringLiteral("game"), QStringLiteral("The game folder."),
                                        QStringLiteral("DIR"), QStringLiteral("."));
    parser.addOption(listOption);
    parser.addOption(gameOption);
    parser.addPositionalArgument(QStringLiteral("OUT.zip"), QStringLiteral("The archive to write."));
    const bool parsed = parser.parse(QStringList{QStringLiteral("pack")} + arguments);
    const QUrl url(parsed ? parser.value(listOption) : QString(), QUrl::StrictMode);
    const QString gameFolder = parsed ? parser.value(gameOption) : QString();
    if (!parsed || parser.positionalArguments().size() != 1 || !url.isValid()
        || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))
        || !QFileInfo(gameFolder).isDir()) {
        std::fprintf(stderr, "usage: kvtool pack --list URL [--game DIR] OUT.zip\n");
        return ExitUsage;
    }
    TConsoleHandOvers handOvers;
    TModPacker packer(handOvers, parser.positionalArguments().constFirst(), url, gameFolder);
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
        handOvers.ShowError(ModPackerFailureMessage());
        return ExitFailure;
    }
    QCoreApplication::exec();
    worker->wait();
    stopSignals.EndProcessIfReceived();
    return written ? ExitOk : ExitFailure;
}
