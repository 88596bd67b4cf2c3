// SPDX-License-Identifier: GPL-3.0-or-later
// Opening large documents: the main window built for a data file of 100,000
// buildings against the same for the sample game's file, and the coordinates
// tool reading a log of 200,000 names into its tree against one of 20,000.
// Only the building is timed; tearing down is not what a user waits for.
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/coords/kvformcoords.h"

#include "offscreenmain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// A game folder that is the working folder while a benchmark runs in it.
class TBenchFolder
{
public:
    TBenchFolder()
    {
        if (!m_dir.isValid())
            std::abort();
    }
    QString Path() const { return m_dir.path(); }
    QString File(const QString &name) const { return m_dir.filePath(name); }
    void Enter() const
    {
        if (!QDir::setCurrent(m_dir.path()))
            std::abort();
    }

private:
    QTemporaryDir m_dir;
};

void CopyDemoFile(const TBenchFolder &folder, const QString &name)
{
    QDir().mkpath(QFileInfo(folder.File(name)).path());
    if (!QFile::copy(QStringLiteral(KV_DEMO_DIR "/") + name, folder.File(name)))
        std::abort();
}

// The folder that fill made for the key, made at its first use only: the
// benchmark's repetitions and sizes come in any order.
const TBenchFolder &MadeOnce(int key, void (*fill)(const TBenchFolder &, int))
{
    static std::map<std::pair<void (*)(const TBenchFolder &, int), int>, std::unique_ptr<TBenchFolder>> folders;
    std::unique_ptr<TBenchFolder> &folder = folders[{fill, key}];
    if (!folder) {
        folder = std::make_unique<TBenchFolder>();
        fill(*folder, key);
    }
    return *folder;
}

// Times building the window in the folder, not its tearing down.
template<class Window>
void TimeBuilding(benchmark::State &state, const TBenchFolder &folder)
{
    folder.Enter();
    for (auto _ : state) {
        // Each opening starts from an empty coordinate store, as the first one does.
        QFile::remove(TCoordStore::FileName);
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<Window>(nullptr);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        window.reset();
    }
}

// The sample game, its data file as it is or with this many buildings more.
void FillGameFolder(const TBenchFolder &folder, int extraBuildings)
{
    CopyDemoFile(folder, QStringLiteral("kvdata/map1024_classic.png"));
    CopyDemoFile(folder, TKVFormMain::DocumentFileName);
    if (extraBuildings > 0) {
        TJSONObject document(nullptr);
        document.LoadFromFile(folder.File(TKVFormMain::DocumentFileName), TJSONEncoding::AnsiCodePage);
        TJSONObject *buildings = GetObj(&document, "buildings", true);
        for (int i = 0; i < extraBuildings; ++i) {
            auto *building = buildings->Append("Ház " + std::to_string(i), std::make_unique<TJSONObject>(buildings));
            SetStr(building, "zone", "falu");
            TJSONArray *positions = GetArr(building, "position", true);
            auto *point = positions->Items.Add(std::make_unique<TJSONObject>(positions));
            SetNum(point, "x", i % 2000 - 1000);
            SetNum(point, "y", 0);
            SetNum(point, "z", i / 100 - 500);
        }
        document.SaveToFile(folder.File(TKVFormMain::DocumentFileName), TJSONEncoding::AnsiCodePage);
    }
}

void BM_MainWindow(benchmark::State &state)
{
    TimeBuilding<TKVFormMain>(state, MadeOnce(static_cast<int>(state.range(0)), FillGameFolder));
}

// A log in which every "Coords:" line names a coordinate of its own.
void FillLogFolder(const TBenchFolder &folder, int names)
{
    std::string log;
    for (int i = 0; i < names; ++i) {
        log += "Frame " + std::to_string(i) + ": nothing to report\r\n";
        log += "Coords: player (hely " + std::to_string(i) + ") x: " + std::to_string(i % 1000) + ".25 y: 12.5 z: -"
               + std::to_string(i % 777) + ".5 h: 1.25 v: -0.5\r\n";
    }
    QFile file(folder.File(TKVFormCoords::LogFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(log.data(), qint64(log.size())) != qint64(log.size()))
        std::abort();
}

void BM_CoordsTool(benchmark::State &state)
{
    TimeBuilding<TKVFormCoords>(state, MadeOnce(static_cast<int>(state.range(0)), FillLogFolder));
}

} // namespace

// The sample file is the reference for the large one.
BENCHMARK(BM_MainWindow)->Arg(0)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();
// 20,000 names are the reference for 200,000.
BENCHMARK(BM_CoordsTool)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
