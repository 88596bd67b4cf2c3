// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a long session's game log, against grep counting the same lines
// of the same file as the yardstick.
#include "kvcore/coords/gamelog.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <random>
#include <string>

namespace {

// The loop stops once the flushed bytes reach this, so the file ends up slightly larger: every
// whole chunk of just over 1 MiB counts toward it, and the last partial chunk is written after the
// loop.
constexpr qint64 LogBytes = 100'000'000;

// A log of about 100 MB: a million lines, one in twenty a "Coords:" line,
// under a few hundred names.
const QString &LogFile()
{
    // Both statics live until the program exits, so the file is written once and kept for every
    // benchmark and repetition.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("log.txt"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        // A fixed seed makes every run write the same file.
        std::mt19937 random(5);
        std::uniform_real_distribution<double> coordinate(-1024, 1024);
        std::string chunk;
        qint64 written = 0;
        for (int line = 0; written < LogBytes; ++line) {
            // One line in twenty is a "Coords:" line, and its name index is line % 397, so there
            // are at most 397 distinct names.
            if (line % 20 == 0) {
                chunk += "Coords: player (hely " + std::to_string(line % 397)
                         + ") x: " + std::to_string(coordinate(random))
                         + " y: 12.5 z: " + std::to_string(coordinate(random)) + " h: 1.25 v: -0.5\r\n";
            } else {
                chunk +=
                    "Frame " + std::to_string(line)
                    + ": physics step, 42 bodies, 17 contacts, render 3.2 ms, audio ok; nothing else to report\r\n";
            }
            // Lines build up in memory and are flushed once the chunk passes 1 MiB.
            if (chunk.size() > (1 << 20)) {
                written += out.write(chunk.data(), static_cast<qint64>(chunk.size()));
                chunk.clear();
            }
        }
        out.write(chunk.data(), static_cast<qint64>(chunk.size()));
        return file;
    }();
    return path;
}

void BM_ReadGameLog(benchmark::State &state)
{
    const QString &file = LogFile();
    for (auto _ : state) {
        TJSONObject coords(nullptr);
        ReadGameLog(coords, file);
        benchmark::DoNotOptimize(coords.Count());
    }
    // Both benchmarks count the file's size per iteration, so their throughputs can be compared
    // directly.
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
}

void BM_GrepCount(benchmark::State &state)
{
    // grep's count goes to /dev/null, so only its reading and matching are timed.
    const std::string command = "grep -c '^Coords:' '" + LogFile().toStdString() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("grep failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(LogFile()).size());
}

} // namespace

// Real time is used because grep's work happens in a child process, which the process's own CPU
// time would not include.
BENCHMARK(BM_ReadGameLog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
