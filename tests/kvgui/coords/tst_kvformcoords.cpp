// SPDX-License-Identifier: GPL-3.0-or-later
#include "coordslist.h"
#include "jsontestutil.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/coords/kvformcoords.h"
#include "kvgui/map/kvmapcontrol.h"
#include "mainwindowfixture.h"
#include "namedchild.h"
#include "specialfiles.h"

#include <QSlider>
#include <QStatusBar>
#include <QTest>

namespace {

// One teleport with its from and to ends plus one menu background; init writes this scene through
// AnsiDataFile before each test.
const QByteArray Scene = "{\"teleports\" : [{\"name\" : \"T\", \"from\" : {\"x\" : 1, \"y\" : 1, \"z\" : 1},"
                         "  \"to\" : {\"x\" : 2, \"y\" : 2, \"z\" : 2}}],"
                         "\"menubackgrounds\" : [{\"name\" : \"C\", \"x\" : 0, \"y\" : 0, \"z\" : 0}]}";

// Three coordinates as the game logs them, in the ANSI code page.
const QByteArray Log = "start\r\n"
                       "Coords: player (Kapu) x: 10 y: 20 z: 30 h: 0.5 v: -0.25\r\n"
                       "Coords: player (H\xED"
                       "d) x: 40 y: 50 z: 60 h: 1 v: 0\r\n"
                       "Coords: player (Torony) x: -5 y: 0 z: -5 h: 0 v: 0\r\n";

} // namespace

// Drives the coordinates tool opened from the main window. The tool lists names read from the
// game's log and a store file, follows changes to the log, and writes a chosen coordinate into the
// selected tree item.
class TestKVFormCoords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensFromTheMenuOnce();
    void refreshUpdatesKnownNamesInPlace();
    void followsWhatTheGameAppends();
    void removalSelectsTheNodeAbove();
    void applyWritesThePanelsFields_data();
    void applyWritesThePanelsFields();
    void storeSurvivesCloseAndReopen();
    void markerFollowsTheSelection();
    void badNumberLeavesTheTreeAsItWas();
    void brokenStoreIsKept();
    void longTokenGivesAShortMessage();
    void membersThatAreNoObjectAreNotListed();
    void longNameIsCutAndToldOnce();
    void specialFilesReadAsMissing_data();
    void specialFilesReadAsMissing();

private:
    // Runs the KVACoords action and returns the tool window that the main window now holds.
    TKVFormCoords *Open();
    QTreeWidgetItem *Node(const QString &path) const { return TreeNode(*m_window, path); }

    TMainWindowFixture m_window;
};

void TestKVFormCoords::initTestCase()
{
    InitApplication();
}

void TestKVFormCoords::init()
{
    m_window.Open(AnsiDataFile(Scene));
    WriteFile(TKVFormCoords::LogFileName, Log);
    // Opening the whole tree lets Node find paths such as Teleportok/0.
    OpenWholeTree(*m_window);
}

void TestKVFormCoords::cleanup()
{
    m_window.Close();
}

TKVFormCoords *TestKVFormCoords::Open()
{
    m_window->ExecuteAction(NamedAction(*m_window, "KVACoords"));
    return CoordsFormOf(*m_window);
}

void TestKVFormCoords::opensFromTheMenuOnce()
{
    TKVFormCoords *coords = Open();
    QVERIFY(coords);
    QVERIFY(coords->isVisible());
    QCOMPARE(coords->windowTitle(), QStringLiteral("Koordináták"));
    QVERIFY(coords->windowFlags() & Qt::WindowStaysOnTopHint);
    // Names come in log order, and the second one is expected decoded from its code-page byte.
    QCOMPARE(CoordNames(*coords),
             (QStringList{QStringLiteral("Kapu"), QStringLiteral("Híd"), QStringLiteral("Torony")}));
    m_window->UpdateActions();
    // While the tool is open its menu action is disabled, and Apply stays disabled until a
    // coordinate is picked.
    QVERIFY(!NamedAction(*m_window, "KVACoords")->isEnabled());
    QVERIFY(!NamedAction(*coords, "KVAApply")->isEnabled());
    ClickCoordinate(*coords, 0);
    QVERIFY(NamedAction(*coords, "KVAApply")->isEnabled());
    coords->close();
    // Closing finishes later in the event loop, so the check is retried until the tool is gone.
    QTRY_VERIFY(!CoordsFormOf(*m_window));
    // As the window goes, without anything else to update the menu.
    QVERIFY(NamedAction(*m_window, "KVACoords")->isEnabled());
}

void TestKVFormCoords::refreshUpdatesKnownNamesInPlace()
{
    TKVFormCoords *coords = Open();
    // A repeated Kapu line changes the existing entry, and a new name is appended at the end.
    WriteFile(TKVFormCoords::LogFileName, Log
                                              + "Coords: player (Kapu) x: 11 y: 21 z: 31 h: 0 v: 0\r\n"
                                                "Coords: player (\xDA"
                                                "j) x: 1 y: 2 z: 3 h: 4 v: 5\r\n");
    NamedAction(*coords, "KVARefresh")->trigger();
    QCOMPARE(CoordNames(*coords), (QStringList{QStringLiteral("Kapu"), QStringLiteral("Híd"), QStringLiteral("Torony"),
                                               QStringLiteral("\u00DAj")}));
    // Entry 0 is still Kapu, now with x taken from the newer line.
    QCOMPARE(GetNum(coords->Coords().ValueAt(0), "x", 0), 11.0);
}

void TestKVFormCoords::followsWhatTheGameAppends()
{
    TKVFormCoords *coords = Open();
    const QStringList opened{QStringLiteral("Kapu"), QStringLiteral("Híd"), QStringLiteral("Torony")};
    AppendFile(TKVFormCoords::LogFileName, "Coords: player (Kapu) x: 12 y: 22 z: 32 h: 0 v: 0\r\n"
                                           "Coords: player (Kert) x: 1 y: 2 z: 3 h: 4 v: 5\r\n");
    // No Refresh is triggered here; QTRY waits until the appended lines show up by themselves.
    QTRY_COMPARE(CoordNames(*coords), opened + QStringList(QStringLiteral("Kert")));
    QCOMPARE(GetNum(coords->Coords().ValueAt(0), "x", 0), 12.0);

    // The game restarted: its new log is read from the start.
    WriteFile(TKVFormCoords::LogFileName, "Coords: player (Kapu) x: 13 y: 0 z: 0 h: 0 v: 0\n");
    // The new file is shorter than what had already been read, and an x of 13 shows it was read
    // from the start.
    QTRY_COMPARE(GetNum(coords->Coords().ValueAt(0), "x", 0), 13.0);
    AppendFile(TKVFormCoords::LogFileName, "Coords: player (Hegy) x: 1 y: 2 z: 3 h: 4 v: 5\n");
    const QStringList followed = opened + QStringList{QStringLiteral("Kert"), QStringLiteral("Hegy")};
    QTRY_COMPARE(CoordNames(*coords), followed);

    coords->close();
    QTRY_VERIFY(!CoordsFormOf(*m_window));
    TCoordStore store;
    QVERIFY(!store.Load());
    // Load is expected to report no problem, and the store holds all five names: Kapu, Híd,
    // Torony, Kert and Hegy.
    QCOMPARE(store.Coords.Count(), 5);
}

void TestKVFormCoords::removalSelectsTheNodeAbove()
{
    TKVFormCoords *coords = Open();
    ClickCoordinate(*coords, 2);
    NamedAction(*coords, "KVARemove")->trigger();
    QCOMPARE(CoordNames(*coords), (QStringList{QStringLiteral("Kapu"), QStringLiteral("Híd")}));
    // Removing the last row selects row 1 above it.
    QCOMPARE(CurrentCoordRow(*coords), 1);
    QCOMPARE(coords->Current(), coords->Coords().ValueAt(1));
    ClickCoordinate(*coords, 0);
    NamedAction(*coords, "KVARemove")->trigger();
    QCOMPARE(CoordNames(*coords), QStringList{QStringLiteral("Híd")});
    // There is no row above the first, so nothing is current.
    QCOMPARE(CurrentCoordRow(*coords), -1);
    QCOMPARE(coords->Current(), nullptr);
    QCOMPARE(coords->Coords().Count(), 1);
}

void TestKVFormCoords::applyWritesThePanelsFields_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("written"); // the item as saved, one "key=value" per changed number
    // A slider of -1 leaves the panel as it is. Row 1 is Híd at 40,50,60 with h 1 and v 0. A
    // dotted key names a member of a sub-object, and none means the member must be absent.
    QTest::newRow("camera takes position and angles")
        << QStringLiteral("Kamerák/0") << -1 << QStringLiteral("x=40 y=50 z=60 angleH=1 angleV=0");
    // The teleport takes no angle members; from.x keeps 1 while only the to end takes the
    // coordinate.
    QTest::newRow("teleport's current end, no angles")
        << QStringLiteral("Teleportok/0") << 1 << QStringLiteral("to.x=40 to.y=50 to.z=60 from.x=1 angleH=none");
}

void TestKVFormCoords::applyWritesThePanelsFields()
{
    QFETCH(QString, node);
    QFETCH(int, slider);
    QFETCH(QString, written);
    TreeViewOf(*m_window)->setCurrentItem(Node(node));
    // The slider chooses which teleport end Apply writes to.
    if (slider >= 0)
        static_cast<QSlider *>(PanelControl(*m_window, 106))->setValue(slider);
    TKVFormCoords *coords = Open();
    ClickCoordinate(*coords, 1);
    NamedAction(*coords, "KVAApply")->trigger();
    // Apply changes the JSON of the node selected in the main tree.
    TJSONStreamClass *item = SelectedNodeOf(*m_window)->JSON;
    for (const QString &check : written.split(QLatin1Char(' '))) {
        // For "to.x=40", owner becomes the "to" object and last is "x", and the number must equal
        // 40.
        const QString key = check.section(QLatin1Char('='), 0, 0);
        const QString value = check.section(QLatin1Char('='), 1);
        TJSONStreamClass *owner = item;
        std::string last = key.toStdString();
        if (key.contains(QLatin1Char('.'))) {
            owner = GetObj(item, key.section(QLatin1Char('.'), 0, 0).toStdString(), false);
            last = key.section(QLatin1Char('.'), 1).toStdString();
        }
        if (value == QStringLiteral("none"))
            QCOMPARE(JSONCast<TJSONObject>(owner)->ByName(last), nullptr);
        else
            QCOMPARE(GetNum(owner, last, -1), value.toDouble());
    }
}

void TestKVFormCoords::storeSurvivesCloseAndReopen()
{
    // Closing the tool writes the store file.
    Open()->close();
    QTRY_VERIFY(!CoordsFormOf(*m_window));
    QVERIFY(QFile::exists(TCoordStore::FileName));
    // With the log gone, the reopened list can only come from the store.
    QVERIFY(QFile::remove(TKVFormCoords::LogFileName));
    TKVFormCoords *coords = Open();
    QCOMPARE(CoordNames(*coords),
             (QStringList{QStringLiteral("Kapu"), QStringLiteral("Híd"), QStringLiteral("Torony")}));
    // Closing the main window closes the tool too, and the store is saved.
    ClickCoordinate(*coords, 0);
    NamedAction(*coords, "KVARemove")->trigger();
    m_window.DropWindow();
    TCoordStore store;
    QVERIFY(!store.Load());
    // Removing one of the three entries leaves two saved.
    QCOMPARE(store.Coords.Count(), 2);
}

void TestKVFormCoords::markerFollowsTheSelection()
{
    TKVMapControl *map = MapOf(*m_window);
    map->SetZoom(1);
    map->SetViewCenter(0, -5);
    map->SetViewCenter(1, -5);
    // The screen point of world (-5,-5), where Torony's x and z place its marker.
    const QPoint at = map->WorldToScreen({-5, -5});
    // Grabs the whole map on each call, so the pixel reflects the latest paint.
    const auto isYellow = [&] {
        const QColor color = map->grab().toImage().pixelColor(at);
        return color.red() > 200 && color.green() > 150 && color.blue() < 120;
    };
    TKVFormCoords *coords = Open();
    QVERIFY(!isYellow());
    ClickCoordinate(*coords, 2);
    QVERIFY(isYellow());
    coords->close();
    QTRY_VERIFY(!CoordsFormOf(*m_window));
    // The marker disappears along with the tool.
    QVERIFY(!isYellow());
}

void TestKVFormCoords::badNumberLeavesTheTreeAsItWas()
{
    WriteFile(TKVFormCoords::LogFileName, Log + "Coords: player (Rossz) x: 1 y: abc z: 3 h: 4 v: 5\r\n");
    DialogAnswerer answerer({QStringLiteral("OK")});
    TKVFormCoords *coords = Open();
    // The bad number gives one box with the parser's message, and no names are listed.
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("\"abc\" is an invalid float"));
    QCOMPARE(CoordNames(*coords).size(), 0);
    // What was read before the bad line is in the store and shows after a good refresh.
    WriteFile(TKVFormCoords::LogFileName, Log);
    NamedAction(*coords, "KVARefresh")->trigger();
    // Rossz is listed after the refresh, so the failed read had already stored an entry under that
    // name.
    QCOMPARE(CoordNames(*coords), (QStringList{QStringLiteral("Kapu"), QStringLiteral("Híd"), QStringLiteral("Torony"),
                                               QStringLiteral("Rossz")}));
}

void TestKVFormCoords::brokenStoreIsKept()
{
    // A truncated JSON store.
    WriteFile(TCoordStore::FileName, "{\"A\" :");
    DialogAnswerer answerer({QStringLiteral("OK")});
    TKVFormCoords *coords = Open();
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Read beyond end of stream"));
    // The tool still lists the log's three names.
    QCOMPARE(CoordNames(*coords).size(), 3);
    coords->close();
    QTRY_VERIFY(!CoordsFormOf(*m_window));
    // On close, the unreadable bytes are kept unchanged in the backup file.
    QCOMPARE(FileBytes(TCoordStore::UnreadableBackupFileName), QByteArray("{\"A\" :"));
}

void TestKVFormCoords::longTokenGivesAShortMessage()
{
    // 4 << 20 is 4,194,304 bytes. They follow "2" with no space, so the bad token starts "2aaa".
    const QByteArray huge(4 << 20, 'a');
    WriteFile(TKVFormCoords::LogFileName, Log + "Coords: player (Rossz) x: 1 y: 2" + huge + " z: 3 h: 4 v: 5\r\n");
    DialogAnswerer answerer({QStringLiteral("OK")});
    Open();
    QCOMPARE(answerer.Boxes().size(), 1);
    // The message quotes 100 characters, "2" plus 99 of the a's, followed by an ellipsis.
    QCOMPARE(answerer.Boxes().first().Text,
             QStringLiteral("\"2%1\u2026\" is an invalid float").arg(QString::fromLatin1(huge.left(99))));
}

// The store's other members are the user's: they stay, and the tool works on.
void TestKVFormCoords::membersThatAreNoObjectAreNotListed()
{
    // num and list are not objects, while Kapu is, with an x of 1.
    WriteFile(TCoordStore::FileName, "{\"num\" : 5, \"Kapu\" : {\"x\" : 1}, \"list\" : []}");
    WriteFile(TKVFormCoords::LogFileName, Log + "Coords: player (num) x: 1 y: 2 z: 3 h: 4 v: 5\r\n");
    DialogAnswerer answerer({});
    TKVFormCoords *coords = Open();
    QVERIFY(answerer.Boxes().isEmpty());
    // Each skipped member is reported once in the status bar, not in a box.
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("A koordinátafájl „num” eleme nem olvasható, kihagyva. "
                            "A koordinátafájl „list” eleme nem olvasható, kihagyva."));
    // The log's num line gets no row of its own.
    QCOMPARE(CoordNames(*coords),
             (QStringList{QStringLiteral("Kapu"), QStringLiteral("Híd"), QStringLiteral("Torony")}));
    ClickCoordinate(*coords, 1);
    // Store indices count the skipped members too: num is 0, Kapu 1 and list 2, so Híd at row 1 is
    // value 3.
    QCOMPARE(static_cast<const TJSONStreamClass *>(coords->Current()), coords->Coords().ValueAt(3));
    NamedAction(*coords, "KVARemove")->trigger();
    QCOMPARE(CoordNames(*coords), (QStringList{QStringLiteral("Kapu"), QStringLiteral("Torony")}));
    ClickCoordinate(*coords, 1);
    // Once Híd is removed, row 1 is Torony with an x of -5.
    QCOMPARE(GetNum(const_cast<TJSONObject *>(coords->Current()), "x", 0), -5.0);
    QVERIFY(answerer.Boxes().isEmpty());
    coords->close();
    QTRY_VERIFY(!CoordsFormOf(*m_window));
    const QByteArray saved = FileBytes(TCoordStore::FileName);
    // The store is saved tab-indented with CRLF lines: num stays first as before, and Kapu's x is
    // now 10 from the log.
    QVERIFY(saved.startsWith(CrLfLines({"{", "\t\"num\" : 5,", "\t\"Kapu\" : {", "\t\t\"x\" : 10,"})));
    // list stays in its place and, with Híd removed, is followed directly by Torony.
    QVERIFY(saved.contains(CrLfLines({"\t\"list\" : [", "\t],", "\t\"Torony\" : {"})));
}

void TestKVFormCoords::longNameIsCutAndToldOnce()
{
    const QString told =
        QStringLiteral("A naplóban egy név hosszabb 1000 karakternél; az első 1000 karaktere maradt meg.");
    // 3 << 20 gives a 3,145,728-character name, far past the 1000 characters that are kept.
    WriteFile(TKVFormCoords::LogFileName,
              Log + "Coords: player (" + QByteArray(3 << 20, 'n') + ") x: 1 y: 2 z: 3 h: 4 v: 5\r\n");
    TKVFormCoords *coords = Open();
    QCOMPARE(m_window->statusBar()->currentMessage(), told);
    QCOMPARE(CoordNames(*coords).last(), QString(1000, QLatin1Char('n')));
    m_window->statusBar()->clearMessage();
    NamedAction(*coords, "KVARefresh")->trigger();
    // Refreshing reads the same line again without reporting it a second time.
    QCOMPARE(m_window->statusBar()->currentMessage(), QString());
    // The cut name matches the existing row, so there are still four entries.
    QCOMPARE(CoordNames(*coords).size(), 4);
}

void TestKVFormCoords::specialFilesReadAsMissing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("names");

    // With a FIFO in place of the log no names are read; with the store replaced by one, the log's
    // three names still show.
    QTest::newRow("log") << TKVFormCoords::LogFileName << QStringList();
    QTest::newRow("store") << TCoordStore::FileName
                           << QStringList{QStringLiteral("Kapu"), QStringLiteral("Híd"), QStringLiteral("Torony")};
}

void TestKVFormCoords::specialFilesReadAsMissing()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no FIFO to put in a file's place");
#else
    QFETCH(QString, fileName);
    QFETCH(QStringList, names);
    // Any file left by init is removed so that the FIFO can take its name.
    QFile::remove(fileName);
    QVERIFY(QDir().mkpath(QFileInfo(fileName).path()));
    const TFifoFile fifo(fileName);
    QVERIFY(fifo.Created());
    DialogAnswerer answerer({});
    TKVFormCoords *coords = Open();
    QCOMPARE(CoordNames(*coords), names);
    QVERIFY(answerer.Boxes().isEmpty());
    // The FIFO must not keep a reader waiting, neither when the tool opens nor when closing it
    // saves the store.
    QVERIFY(!fifo.ReaderWasStuck());
    coords->close();
    QTRY_VERIFY(!CoordsFormOf(*m_window));
    QVERIFY(!fifo.ReaderWasStuck());
#endif
}

QTEST_MAIN(TestKVFormCoords)
#include "tst_kvformcoords.moc"
