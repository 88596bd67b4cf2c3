// SPDX-License-Identifier: GPL-3.0-or-later
// Opening large documents: the main window built for a data file of 100,000
// buildings against the same for the sample game's file, and the coordinates
// tool reading a log of 200,000 names into its tree against one of 20,000.
// Only the building is timed; tearing down is not what a user waits for.
// Then the daily work on a crowded mod's file in the shown main window, its
// buildings open in the tree: a keystroke in the tree's filter, selecting 100
// buildings with a Shift+click and one more with a Ctrl+click, a duplicate of
// 100 buildings, a paste of 1,000, a group move, a group edit and a delete of
// 1,000, each step, its undo and its redo timed on its own against the same
// file's reload into the window; the same for selecting every building and
// pasting 10,000 on a file of 100,000 buildings. Then a paste of
// 10,000 buildings whose keys KEY, KEY_2, … are all taken against the same
// paste under keys that are free. Last, the recovery journal on the file of
// 100,000 buildings: a keystroke with it against one without, and restoring
// 1,000 steps against reading the file.
#include "kvcore/document/itembatch.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/recovery/journalrecovery.h"
#include "kvcore/recovery/recoveryjournal.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/kvtreefilter.h"
#include "kvgui/common/kvtreenodes.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/coords/kvformcoords.h"

#include "benchdocument.h"
#include "offscreenmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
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

// The crowded mod's folder, with the ready-made picture of its world.
void FillBigGameFolder(const TBenchFolder &folder, int)
{
    CopyDemoFile(folder, QStringLiteral("kvdata/map1024_classic.png"));
    QDir().mkpath(QFileInfo(folder.File(TKVFormMain::DocumentFileName)).path());
    MakeBigGameDocument()->SaveToFile(folder.File(TKVFormMain::DocumentFileName), TJSONEncoding::AnsiCodePage);
}

// The user's data folder, where the recovery journals go, is the folder's own.
void EnterWithOwnData(const TBenchFolder &folder)
{
    folder.Enter();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.File(QStringLiteral("userdata"))));
}

// What a step leaves for later is part of it: the tree's layout, the
// repaints of the tree and the map.
void Settle()
{
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The main window shown and active on the crowded file, as the user works in
// it: the buildings' section open, a building in view.
class TBigFileWindow
{
public:
    explicit TBigFileWindow(void (*fill)(const TBenchFolder &, int) = FillBigGameFolder, int key = 0)
        : m_entered(EnterFolder(fill, key))
    {
        m_window.show();
        m_window.activateWindow();
        if (!QTest::qWaitForWindowActive(&m_window))
            std::abort();
        SelectBuildings(Buildings()->Count() / 2, 1);
    }

    TKVFormMain &Window() { return m_window; }
    TKVDocument &Document() { return Part<TKVDocument>("KVDocument"); }
    QTreeWidget &Tree() { return Part<QTreeWidget>("KVTreeView"); }
    TJSONObject *Buildings() { return GetObj(Document().Root(), "buildings", false); }

    // The window's parts, by the names it gives them.
    template<class T>
    T &Part(const char *name)
    {
        T *part = m_window.findChild<T *>(QString::fromLatin1(name));
        if (!part)
            std::abort();
        return *part;
    }

    // A shortcut pressed on the tree, as the user presses it.
    void PressOnTree(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(&Tree(), key, modifiers);
    }

    // A click on the building's node, scrolled into view first.
    void ClickBuilding(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTreeWidgetItem *node = FindBuildingNode(index);
        Tree().scrollToItem(node);
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, modifiers, Tree().visualItemRect(node).center());
    }

    // So many buildings from the first one on, the first one current, as a
    // click and a Shift+click leave them.
    void SelectBuildings(int first, int count)
    {
        std::vector<TJSONStreamClass *> items;
        for (int i = first; i < first + count; ++i)
            items.push_back(Buildings()->ValueAt(i));
        Document().SelectItems({TItemKind::Building, items.front(), Buildings()->NameAt(first), 0}, items);
        Settle();
    }

    // The window active again, as the user finds it after a step that
    // showed its progress in a dialog of its own.
    void Activate()
    {
        if (QApplication::activeWindow() == &m_window)
            return;
        m_window.activateWindow();
        if (!QTest::qWaitForWindowActive(&m_window))
            std::abort();
    }

    // Ctrl+Z and Ctrl+Y, pressed on the tree.
    void Undo() { PressOnTree(Qt::Key_Z); }
    void Redo() { PressOnTree(Qt::Key_Y); }

private:
    // Entered before the window opens in it.
    static bool EnterFolder(void (*fill)(const TBenchFolder &, int), int key)
    {
        EnterWithOwnData(MadeOnce(key, fill));
        QFile::remove(TCoordStore::FileName);
        return true;
    }

    QTreeWidgetItem *FindBuildingNode(int index)
    {
        const TJSONStreamClass *building = Buildings()->ValueAt(index);
        for (QTreeWidgetItemIterator node(&Tree()); *node; ++node) {
            if (static_cast<TTreeNodeJSON *>(*node)->JSON == building)
                return *node;
        }
        std::abort();
    }

    bool m_entered;
    TKVFormMain m_window{nullptr};
};

// Times one step of the user with what it leaves for later.
template<class Step>
void TimeStep(benchmark::State &state, Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    Settle();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

// What a benchmark of a step times: the step itself, its undo, or its redo.
enum TPhase : int { StepPhase, UndoPhase, RedoPhase };

// Each iteration prepares the window, takes the step and leaves the document
// as it found it; only the phase that the argument names is timed.
template<class Prepare, class Step>
void TimePhase(benchmark::State &state, TBigFileWindow &big, Prepare prepare, Step step)
{
    const auto phase = static_cast<TPhase>(state.range(0));
    QUndoStack &history = *big.Document().UndoStack();
    // Each key must have taken the document's step, not an editor's own.
    const auto expect = [&](int index) {
        if (history.index() != index)
            state.SkipWithError("a key did not take the step, its undo or its redo");
    };
    for (auto _ : state) {
        prepare();
        Settle();
        const int start = history.index();
        if (phase == StepPhase) {
            TimeStep(state, step);
        } else {
            step();
            Settle();
        }
        big.Activate();
        expect(start + 1);
        if (phase == UndoPhase) {
            TimeStep(state, [&big] { big.Undo(); });
        } else {
            big.Undo();
            Settle();
        }
        expect(start);
        if (phase == RedoPhase) {
            TimeStep(state, [&big] { big.Redo(); });
            expect(start + 1);
            big.Undo();
            Settle();
        }
    }
}

// The reference: the file read into the open window, as a reload does.
void BM_BigFileLoad(benchmark::State &state)
{
    TBigFileWindow big;
    for (auto _ : state)
        TimeStep(state, [&big] { big.Window().ExecuteAction(&big.Part<QAction>("KVAReload")); });
}

// Typing a name into the filter and taking it back, one key at a time.
void BM_BigFileFilterKey(benchmark::State &state)
{
    TBigFileWindow big;
    TKVTreeFilter &filter = big.Part<TKVTreeFilter>("KVTreeFilter");
    filter.setFocus();
    const QString typed = QStringLiteral("malom 1");
    int keystroke = 0;
    for (auto _ : state) {
        const int at = keystroke++ % (2 * typed.size());
        TimeStep(state, [&] {
            if (at < typed.size())
                QTest::keyClick(&filter, typed.at(at).toLatin1());
            else
                QTest::keyClick(&filter, Qt::Key_Backspace);
        });
    }
}

// A click on a building and a Shift+click on the 100th from it (0), then a
// Ctrl+click that adds one more to the 100 (1).
void BM_BigFileSelect(benchmark::State &state)
{
    TBigFileWindow big;
    for (auto _ : state) {
        big.ClickBuilding(1000);
        Settle();
        if (state.range(0) == 0) {
            TimeStep(state, [&big] { big.ClickBuilding(1099, Qt::ShiftModifier); });
        } else {
            big.ClickBuilding(1099, Qt::ShiftModifier);
            Settle();
            TimeStep(state, [&big] { big.ClickBuilding(1200, Qt::ControlModifier); });
        }
    }
}

void BM_BigFileDuplicate(benchmark::State &state)
{
    TBigFileWindow big;
    TimePhase(
        state, big, [&big] { big.SelectBuildings(1000, 100); }, [&big] { big.PressOnTree(Qt::Key_D); });
}

// The file's own buildings, from the first on, as copied to the clipboard.
void CopyBuildings(TBigFileWindow &big, int count)
{
    TJSONObject *buildings = big.Buildings();
    std::vector<TItemEntry> copied;
    for (int i = 0; i < count; ++i)
        copied.push_back({TItemKind::Building, {}, buildings->NameAt(i), buildings->ValueAt(i), {}});
    QGuiApplication::clipboard()->setText(QString::fromStdString(TItemBatch(copied).Text()));
}

// A thousand buildings of the same file, whose keys are all taken there.
void BM_BigFilePaste(benchmark::State &state)
{
    TBigFileWindow big;
    CopyBuildings(big, 1000);
    TimePhase(
        state, big, [&big] { big.SelectBuildings(1500, 1); }, [&big] { big.PressOnTree(Qt::Key_V); });
}

// A thousand buildings moved together by a right-click on the map.
void BM_BigFileGroupMove(benchmark::State &state)
{
    TBigFileWindow big;
    QWidget &map = big.Part<QWidget>("MapControl");
    TimePhase(
        state, big, [&big] { big.SelectBuildings(1000, 1000); },
        [&map] { QTest::mouseClick(&map, Qt::RightButton, {}, map.rect().center()); });
}

// A letter typed into the zone of a thousand buildings.
void BM_BigFileGroupEdit(benchmark::State &state)
{
    TBigFileWindow big;
    TimePhase(
        state, big,
        [&big] {
            big.SelectBuildings(1000, 1000);
            big.Part<QWidget>("PanelEditor2").setFocus();
        },
        [&big] { QTest::keyClick(&big.Part<QWidget>("PanelEditor2"), Qt::Key_A); });
}

void BM_BigFileDelete(benchmark::State &state)
{
    TBigFileWindow big;
    TimePhase(
        state, big, [&big] { big.SelectBuildings(1000, 1000); },
        [&big] { big.PressOnTree(Qt::Key_Delete, Qt::NoModifier); });
}

// The sample game with 100,000 buildings more.
void FillHugeGameFolder(const TBenchFolder &folder, int)
{
    FillGameFolder(folder, 100'000);
}

// The reference at 100,000 buildings: the file's reload.
void BM_HugeFileLoad(benchmark::State &state)
{
    TBigFileWindow big(FillHugeGameFolder);
    for (auto _ : state)
        TimeStep(state, [&big] { big.Window().ExecuteAction(&big.Part<QAction>("KVAReload")); });
}

// A click on the first building and Shift+End: the whole section.
void BM_HugeFileSelectAll(benchmark::State &state)
{
    TBigFileWindow big(FillHugeGameFolder);
    for (auto _ : state) {
        big.ClickBuilding(0);
        Settle();
        TimeStep(state, [&big] { big.PressOnTree(Qt::Key_End, Qt::ShiftModifier); });
    }
}

void BM_HugeFilePaste(benchmark::State &state)
{
    TBigFileWindow big(FillHugeGameFolder);
    CopyBuildings(big, 10'000);
    TimePhase(
        state, big, [&big] { big.SelectBuildings(50'000, 1); }, [&big] { big.PressOnTree(Qt::Key_V); });
}

// So many buildings keyed "Malom", "Malom_2", "Malom_3", …
void AddKeyedBuildings(TJSONObject *buildings, const std::string &key, int count)
{
    for (int i = 0; i < count; ++i) {
        auto *building = buildings->Append(i == 0 ? key : key + '_' + std::to_string(i + 1),
                                           std::make_unique<TJSONObject>(buildings));
        TJSONArray *positions = GetArr(building, "position", true);
        auto *point = positions->Items.Add(std::make_unique<TJSONObject>(positions));
        SetNum(point, "x", i % 2000 - 1000);
        SetNum(point, "z", i / 100 - 500);
    }
}

void FillKeyedFolder(const TBenchFolder &folder, int count)
{
    CopyDemoFile(folder, QStringLiteral("kvdata/map1024_classic.png"));
    QDir().mkpath(QFileInfo(folder.File(TKVFormMain::DocumentFileName)).path());
    TJSONObject document(nullptr);
    AddKeyedBuildings(GetObj(&document, "buildings", true), "Malom", count);
    document.SaveToFile(folder.File(TKVFormMain::DocumentFileName), TJSONEncoding::AnsiCodePage);
}

constexpr int PastedKeys = 10'000;

// The file's own buildings pasted back after the last one, all their keys
// taken (argument 1), against as many under keys that are free (0).
void BM_PasteKeys(benchmark::State &state)
{
    TBigFileWindow big(FillKeyedFolder, PastedKeys);
    TJSONObject fresh(nullptr);
    TJSONObject *buildings = GetObj(big.Document().Root(), "buildings", false);
    if (state.range(0) == 0) {
        buildings = GetObj(&fresh, "buildings", true);
        AddKeyedBuildings(buildings, "Szélmalom", PastedKeys);
    }
    std::vector<TItemEntry> copied;
    for (int i = 0; i < PastedKeys; ++i)
        copied.push_back({TItemKind::Building, {}, buildings->NameAt(i), buildings->ValueAt(i), {}});
    QGuiApplication::clipboard()->setText(QString::fromStdString(TItemBatch(copied).Text()));
    for (auto _ : state) {
        big.SelectBuildings(PastedKeys - 1, 1);
        TimeStep(state, [&big] { big.PressOnTree(Qt::Key_V); });
        big.Undo();
    }
}

// A keystroke typed into a building's zone on the file of 100,000 buildings,
// with the folder's recovery journal (1) or without it (0: the benchmark
// holds the folder's journal itself, so that the window journals nothing).
void BM_LargeFileKeystroke(benchmark::State &state)
{
    EnterWithOwnData(MadeOnce(100'000, FillGameFolder));
    QFile::remove(TCoordStore::FileName);
    TKVDocument elsewhere;
    std::optional<TRecoveryJournal> held;
    if (state.range(0) == 0)
        held.emplace(elsewhere, QDir::currentPath());
    TKVFormMain window(nullptr);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::abort();
    auto *document = window.findChild<TKVDocument *>(QStringLiteral("KVDocument"));
    TJSONObject *buildings = GetObj(document->Root(), "buildings", false);
    document->Select(*document->SelectionOf(buildings->ValueAt(buildings->Count() / 2)));
    Settle();
    auto *zone = window.findChild<QWidget *>(QStringLiteral("PanelEditor2"));
    if (!zone)
        std::abort();
    zone->setFocus();
    // The first change of a session copies the file's bytes beside the journal.
    QTest::keyClick(zone, Qt::Key_A);
    Settle();
    for (auto _ : state)
        TimeStep(state, [zone] { QTest::keyClick(zone, Qt::Key_A); });
    // Back to the file: the journal goes.
    document->UndoStack()->setIndex(0);
}

// The file of 100,000 buildings with a journal of 1,000 steps, each a zone
// typed into another building.
void FillJournalFolder(const TBenchFolder &folder, int steps)
{
    FillGameFolder(folder, 100'000);
    EnterWithOwnData(folder);
    TKVDocument document;
    document.Load();
    TRecoveryJournal journal(document, QDir::currentPath());
    journal.Start();
    TJSONObject *buildings = GetObj(document.Root(), "buildings", false);
    const TPanelRow &zone = *PanelRow(TItemKind::Building, 2);
    for (int i = 0; i < steps; ++i) {
        document.Select(*document.SelectionOf(buildings->ValueAt(i * 97)));
        document.EditField(zone, "zóna " + std::to_string(i), false);
    }
}

// Reading the file as the document does (0) is the reference for restoring
// its journal's 1,000 steps (1).
void BM_LargeFileRecover(benchmark::State &state)
{
    EnterWithOwnData(MadeOnce(1000, FillJournalFolder));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (state.range(0) == 0) {
            TKVDocument document;
            document.Load();
        } else if (RecoverDocument(TRecoveryEntry(QDir::currentPath()), TKVDocument::FileName)->Steps != 1000) {
            state.SkipWithError("the journal did not restore its 1,000 steps");
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}

} // namespace

// The sample file is the reference for the large one.
BENCHMARK(BM_MainWindow)->Arg(0)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();
// 20,000 names are the reference for 200,000.
BENCHMARK(BM_CoordsTool)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseManualTime();
// The crowded file's load is the reference for the steps on it.
BENCHMARK(BM_BigFileLoad)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BigFileFilterKey)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BigFileSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
// Each step, then its undo, then its redo.
BENCHMARK(BM_BigFileDuplicate)->DenseRange(StepPhase, RedoPhase)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BigFilePaste)->DenseRange(StepPhase, RedoPhase)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BigFileGroupMove)->DenseRange(StepPhase, RedoPhase)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BigFileGroupEdit)->DenseRange(StepPhase, RedoPhase)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BigFileDelete)->DenseRange(StepPhase, RedoPhase)->Unit(benchmark::kMillisecond)->UseManualTime();
// The file of 100,000 buildings' reload is the reference for the steps on it.
BENCHMARK(BM_HugeFileLoad)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_HugeFileSelectAll)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_HugeFilePaste)->DenseRange(StepPhase, RedoPhase)->Unit(benchmark::kMillisecond)->UseManualTime();
// Keys that are free are the reference for keys that are all taken.
BENCHMARK(BM_PasteKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
// Without the journal is the reference for with it; reading the file for restoring it.
BENCHMARK(BM_LargeFileKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LargeFileRecover)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
