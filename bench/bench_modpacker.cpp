// SPDX-License-Identifier: GPL-3.0-or-later
// The mod packer on a generated game folder of about 1 GB: a few thousand
// files from a few bytes to tens of MB, half of them listed with their
// digests, a tenth of those changed. The run's scan (digests) is measured
// against sha1sum over the listed files, its archive against zip -6 of the
// new and changed files; the run once with its status hand-overs going to a
// window thread, as in the editor, and once without.
// The folder is made on the first run beside the program (or in
// KV_BENCH_GAME) and kept.
#include "kvcore/modpacker/filedigest.h"
#include "kvcore/modpacker/modpacker.h"

#include "testhttpserver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// This number is written into the "generated" stamp, and the folder is rebuilt whenever the stamp
// holds a different number.
constexpr int FolderVersion = 2;
// There are 3,000 files of up to 256 KiB, 200 files of 512 KiB to 2 MiB, and 36 files of 10 to 40
// MiB.
constexpr int SmallFiles = 3000;
constexpr int MediumFiles = 200;
constexpr int LargeFiles = 36;

// A file is listed when its index is even, and changed when its index is also a multiple of 20,
// which is one in ten of the listed files.
struct TGameFile
{
    QString Path;
    bool Listed = false;
    bool Changed = false;
};

// Listed and NewAndChanged are built from the same plan whether the folder was just generated or
// found ready, so they always match the files on disk.
struct TBenchFolder
{
    QString Game;
    QString Archive;
    QByteArray List;
    QStringList Listed;        // digested by the scan
    QStringList NewAndChanged; // what goes into the archive
};

// This is a xorshift generator with shifts 13, 7 and 17; a state of zero would stay zero, and the
// seeds used here are 2024 and 7.
class TRandom
{
public:
    explicit TRandom(std::uint64_t seed)
        : m_state(seed)
    {}
    std::uint64_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    qint64 Between(qint64 low, qint64 high)
    {
        // The range is inclusive: Between(2, 10) gives 2 through 10, taken as 2 plus Next() % 9.
        return low + static_cast<qint64>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // Spread evenly over the orders of magnitude between low and high.
    qint64 LogBetween(qint64 low, qint64 high)
    {
        // The top 53 bits give a fraction in [0, 1), and low must be positive because high is
        // divided by it. For LogBetween(1, 262144), a fraction of 0.5 gives 512, the square root.
        const double fraction = static_cast<double>(Next() >> 11) / static_cast<double>(1ULL << 53);
        return static_cast<qint64>(static_cast<double>(low) * std::pow(static_cast<double>(high) / low, fraction));
    }

private:
    std::uint64_t m_state;
};

// Compressed pictures and sounds (noise), text such as data files and logs,
// and structured binary data such as meshes, about as a game has them.
QByteArray Content(TRandom &random, qint64 size, int kind)
{
    // The word list uses its own seed 7, so building it neither depends on nor advances the
    // caller's generator.
    static const QList<QByteArray> words = [] {
        QList<QByteArray> made;
        TRandom wordRandom(7);
        for (int i = 0; i < 400; ++i) {
            QByteArray word;
            for (qint64 length = wordRandom.Between(2, 10); length > 0; --length)
                word.append(static_cast<char>('a' + wordRandom.Between(0, 25)));
            made.append(word);
        }
        return made;
    }();
    QByteArray bytes;
    bytes.reserve(size + 64);
    // Noise is written eight bytes at a time; the extra 8 bytes from resize let the last copy run
    // past size before truncate cuts it back.
    if (kind == 0) {
        bytes.resize(size + 8);
        for (qint64 i = 0; i < size; i += 8) {
            const std::uint64_t value = random.Next();
            std::memcpy(bytes.data() + i, &value, 8);
        }
    } else if (kind == 1) {
        // Text lines look like `\t"word" : 123,\r\n` and are appended until size is reached.
        while (bytes.size() < size) {
            bytes.append("\t\"" + words.at(random.Between(0, words.size() - 1))
                         + "\" : " + QByteArray::number(random.Between(0, 100000)) + ",\r\n");
        }
    } else {
        // This is a random walk of floats, moving by -0.1 to 0.1 per step and stored as raw bytes,
        // so neighbouring values are close.
        float value = 0;
        while (bytes.size() < size) {
            value += static_cast<float>(random.Between(-100, 100)) / 1000.0f;
            bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
        }
    }
    bytes.truncate(size);
    return bytes;
}

// The result is one of six top folders followed by zero to two levels named sub0 to sub4, for
// example "models/sub3/sub1".
QString FolderFor(TRandom &random)
{
    static const QStringList top = {QStringLiteral("data"),   QStringLiteral("textures"), QStringLiteral("sounds"),
                                    QStringLiteral("models"), QStringLiteral("maps"),     QStringLiteral("scripts")};
    QString folder = top.at(random.Between(0, top.size() - 1));
    for (qint64 depth = random.Between(0, 2); depth > 0; --depth)
        folder += QStringLiteral("/sub") + QString::number(random.Between(0, 4));
    return folder;
}

// Nested JSON objects from "a/b/c" paths.
QByteArray ListText(const std::map<QString, QByteArray> &digests)
{
    struct TNode
    {
        std::map<QString, std::unique_ptr<TNode>> Folders;
        std::map<QString, QByteArray> Files;
    };
    TNode root;
    // Paths come from a std::map and so arrive sorted; each folder name along a path finds or
    // creates its child node.
    for (const auto &[path, digest] : digests) {
        QStringList parts = path.split(QLatin1Char('/'));
        const QString name = parts.takeLast();
        TNode *node = &root;
        for (const QString &part : parts) {
            auto &child = node->Folders[part];
            if (!child)
                child = std::make_unique<TNode>();
            node = child.get();
        }
        node->Files[name] = digest;
    }
    // The writer is a std::function so that the lambda can call itself; each object lists its
    // folders first, then its files, in name order.
    const std::function<QByteArray(const TNode &)> write = [&](const TNode &node) {
        QByteArrayList members;
        for (const auto &[name, child] : node.Folders)
            members.append('"' + name.toUtf8() + "\":" + write(*child));
        for (const auto &[name, digest] : node.Files)
            members.append('"' + name.toUtf8() + "\":\"" + digest + '"');
        return '{' + members.join(',') + '}';
    };
    return write(root);
}

void WriteOrDie(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

TBenchFolder &Folder()
{
    static TBenchFolder folder = [] {
        // KV_BENCH_GAME, when set, takes the place of the folder beside the program.
        const QString base = qEnvironmentVariableIsSet("KV_BENCH_GAME")
                                 ? qEnvironmentVariable("KV_BENCH_GAME")
                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/../modpacker-game");
        TBenchFolder made;
        made.Game = base + QStringLiteral("/game");
        made.Archive = base + QStringLiteral("/karvelin.zip");
        const QString stamp = base + QStringLiteral("/generated");
        QFile stampFile(stamp);
        // The folder is ready only when the stamp holds exactly the current FolderVersion.
        const bool ready =
            stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == QByteArray::number(FolderVersion);

        // The plan consumes the same random numbers whether or not the folder is ready, so paths
        // and sizes match the generated files. Content is drawn only after planning, so it does
        // not shift them.
        TRandom random(2024);
        std::vector<TGameFile> files;
        std::vector<qint64> sizes;
        std::vector<int> kinds;
        const auto plan = [&](int count, qint64 low, qint64 high) {
            for (int i = 0; i < count; ++i) {
                const int index = static_cast<int>(files.size());
                TGameFile file;
                // Index 1 gives a .json file of kind 1 (text); index 0 gives kind 2 (floats);
                // index 3 gives kind 0 (noise).
                file.Path = FolderFor(random) + QStringLiteral("/file") + QString::number(index)
                            + (index % 3 == 1 ? QStringLiteral(".json") : QStringLiteral(".bin"));
                file.Listed = index % 2 == 0;
                file.Changed = file.Listed && index % 20 == 0;
                files.push_back(file);
                sizes.push_back(random.LogBetween(low, high));
                kinds.push_back(index % 3 == 1 ? 1 : (index % 5 == 0 ? 2 : 0));
            }
        };
        plan(SmallFiles, 1, 256 * 1024);
        plan(MediumFiles, 512 * 1024, 2 * 1024 * 1024);
        plan(LargeFiles, 10 * 1024 * 1024, 40 * 1024 * 1024);

        std::map<QString, QByteArray> digests;
        if (!ready) {
            // Files from an older generation are removed first, so none of them is left behind.
            QDir(base).removeRecursively();
            for (std::size_t i = 0; i < files.size(); ++i) {
                const QByteArray content = Content(random, sizes[i], kinds[i]);
                WriteOrDie(made.Game + QLatin1Char('/') + files[i].Path, content);
                if (files[i].Listed) {
                    // Changed files are listed under 40 zero characters rather than their
                    // content's SHA-1 hex digest, so the list disagrees with what is on disk for
                    // them.
                    digests[files[i].Path] = files[i].Changed
                                                 ? QByteArray(40, '0')
                                                 : QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex();
                }
            }
            WriteOrDie(base + QStringLiteral("/list.json"), ListText(digests));
            // The stamp is written last, so a generation that stops partway leaves no stamp and is
            // done again on the next start.
            WriteOrDie(stamp, QByteArray::number(FolderVersion));
        }
        QFile list(base + QStringLiteral("/list.json"));
        list.open(QIODevice::ReadOnly);
        made.List = list.readAll();
        for (const TGameFile &file : files) {
            if (file.Listed)
                made.Listed.append(file.Path);
            // Files that are unlisted or changed are the ones zip -6 archives for the comparison.
            if (!file.Listed || file.Changed)
                made.NewAndChanged.append(file.Path);
        }
        return made;
    }();
    return folder;
}

// The reference list's address. Its server is made by main before any run:
// a server answers on the thread that made it, and a window-thread run's
// worker ends with the run.
QUrl &ListUrl()
{
    static QUrl url;
    return url;
}

// Times the phases of a run from its statuses.
class TTimedHandOvers : public TModPackerHandOvers
{
public:
    void SetStatus(const QString &text) override
    {
        // Only the first status starting with this text starts the scan, and the other two mark
        // the archive and the end. Each mark stays -1 until its status arrives.
        if (text.startsWith(QStringLiteral("Vizsgálat: ")) && m_scanStart < 0)
            m_scanStart = m_clock.nsecsElapsed();
        else if (text == QStringLiteral("Tömörítés..."))
            m_archiveStart = m_clock.nsecsElapsed();
        else if (text == QStringLiteral("Befejezés"))
            m_end = m_clock.nsecsElapsed();
        Caption = text;
    }
    void ShowError(const QString &text) override { Error = text; }
    void Close() override {}

    void Start() { m_clock.start(); }
    double ScanSeconds() const { return static_cast<double>(m_archiveStart - m_scanStart) / 1e9; }
    double ArchiveSeconds() const { return static_cast<double>(m_end - m_archiveStart) / 1e9; }

    QString Caption;
    QString Error;

private:
    QElapsedTimer m_clock;
    qint64 m_scanStart = -1;
    qint64 m_archiveStart = -1;
    qint64 m_end = -1;
};

// The editor's arrangement: the run on a worker thread, each hand-over
// blocking until the window's thread has carried it out.
class TWindowThreadRun : public QThread, public TModPackerHandOvers
{
    Q_OBJECT

public:
    // The lambdas are connected with this object as context, and the object belongs to the
    // creating thread. So each hand-over runs there while the worker waits for it.
    explicit TWindowThreadRun(TTimedHandOvers &window)
    {
        connect(
            this, &TWindowThreadRun::StatusHandOver, this, [&window](const QString &text) { window.SetStatus(text); },
            Qt::BlockingQueuedConnection);
        connect(
            this, &TWindowThreadRun::ErrorHandOver, this, [&window](const QString &text) { window.ShowError(text); },
            Qt::BlockingQueuedConnection);
        // Close quits the loop that RunAndWait is running, which lets it go on to wait().
        connect(this, &TWindowThreadRun::CloseHandOver, &m_loop, &QEventLoop::quit, Qt::BlockingQueuedConnection);
    }
    void RunAndWait()
    {
        // The creating thread must run the event loop until Close: blocking hand-overs can only be
        // carried out there. If it went straight to wait(), worker and creator would each wait for
        // the other.
        start();
        m_loop.exec();
        wait();
    }

Q_SIGNALS:
    void StatusHandOver(const QString &text);
    void ErrorHandOver(const QString &text);
    void CloseHandOver();

protected:
    // The worker passes this object as the packer's hand-overs, so every status crosses to the
    // creating thread.
    void run() override { TModPacker(*this, Folder().Archive, ListUrl(), Folder().Game).Run(); }

private:
    void SetStatus(const QString &text) override { Q_EMIT StatusHandOver(text); }
    void ShowError(const QString &text) override { Q_EMIT ErrorHandOver(text); }
    void Close() override { Q_EMIT CloseHandOver(); }

    QEventLoop m_loop;
};

// Scan and archive times are summed over iterations, and kAvgIterations divides them back; with
// Iterations(1), they are the single run's own times.
void BM_PackRun(benchmark::State &state, bool windowThread)
{
    double scan = 0;
    double archive = 0;
    for (auto _ : state) {
        TTimedHandOvers handOvers;
        handOvers.Start();
        if (windowThread) {
            TWindowThreadRun run(handOvers);
            run.RunAndWait();
        } else {
            TModPacker(handOvers, Folder().Archive, ListUrl(), Folder().Game).Run();
        }
        // A run that reported an error stops the benchmark, so its phase times are not counted.
        if (!handOvers.Error.isEmpty()) {
            state.SkipWithError(qPrintable(handOvers.Error));
            return;
        }
        scan += handOvers.ScanSeconds();
        archive += handOvers.ArchiveSeconds();
    }
    state.counters["scan_s"] = benchmark::Counter(scan, benchmark::Counter::kAvgIterations);
    state.counters["archive_s"] = benchmark::Counter(archive, benchmark::Counter::kAvgIterations);
}

void BM_PackRunDirect(benchmark::State &state)
{
    BM_PackRun(state, false);
}

void BM_PackRunWindowThread(benchmark::State &state)
{
    BM_PackRun(state, true);
}

// Runs a command in the game folder; false when it fails.
bool RunTool(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.setWorkingDirectory(Folder().Game);
    // Output is discarded so that only the tool's work is timed; the input is written to stdin and
    // then closed, which lets zip -@ read its names to the end.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    // waitForFinished(-1) waits with no time limit, and a run succeeds only with a normal exit and
    // code 0.
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void BM_Sha1sum(benchmark::State &state)
{
    for (auto _ : state) {
        // Paths are relative to the game folder, which is the working folder, and "--" keeps any
        // path that starts with '-' from being read as an option.
        if (!RunTool(QStringLiteral("sha1sum"), QStringList{QStringLiteral("--")} + Folder().Listed)) {
            state.SkipWithError("sha1sum failed");
            return;
        }
    }
}

void BM_Zip6(benchmark::State &state)
{
    const QString archive = Folder().Archive + QStringLiteral(".zip6.zip");
    // The names go to zip -@ one per line, ending with a newline.
    const QByteArray names = Folder().NewAndChanged.join(QLatin1Char('\n')).toUtf8() + '\n';
    for (auto _ : state) {
        // zip adds to an archive that exists: each run starts from none.
        state.PauseTiming();
        QFile::remove(archive);
        state.ResumeTiming();
        if (!RunTool(QStringLiteral("zip"), {QStringLiteral("-6"), QStringLiteral("-q"), archive, QStringLiteral("-@")},
                     names)) {
            state.SkipWithError("zip failed");
            return;
        }
    }
}

// The digest the packer uses against Qt's, over the listed files.
void BM_DigestKarvelin(benchmark::State &state)
{
    for (auto _ : state) {
        // Each listed file's full path is passed to FileSha1 as a UTF-16 string.
        for (const QString &path : Folder().Listed)
            benchmark::DoNotOptimize(FileSha1((Folder().Game + QLatin1Char('/') + path).toStdU16String()));
    }
}

void BM_DigestQt(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &path : Folder().Listed) {
            QFile file(Folder().Game + QLatin1Char('/') + path);
            file.open(QIODevice::ReadOnly);
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(&file);
            benchmark::DoNotOptimize(hash.result());
        }
    }
}

// Each benchmark runs exactly once over roughly a gigabyte and is measured in real time, because
// the work happens on worker threads and in child processes.
BENCHMARK(BM_PackRunDirect)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PackRunWindowThread)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Sha1sum)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Zip6)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_DigestKarvelin)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_DigestQt)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first, since the window-thread run's event loop, QProcess and
    // the HTTP server rely on it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Made before the clock runs, and read once, so that every side finds the files in the cache.
    for (const QString &path : Folder().Listed + Folder().NewAndChanged) {
        QFile file(Folder().Game + QLatin1Char('/') + path);
        file.open(QIODevice::ReadOnly);
        // Each file is read in 1 MiB pieces until read returns nothing.
        while (!file.read(1 << 20).isEmpty()) {
        }
    }
    // The server is created on the main thread and answers every request with the list text built
    // above.
    TTestHttpServer server;
    server.Answer(TTestHttpServer::Ok(Folder().List));
    ListUrl() = server.Url();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_modpacker.moc"
