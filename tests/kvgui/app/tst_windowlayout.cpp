// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoganswerer.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/coords/kvformcoords.h"
#include "kvgui/map/kvmapcontrol.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"

#include <QScreen>
#include <QSplitter>
#include <QTest>

#include <algorithm>

// Checks which parts of the layout outlive a close and reopen: size, splitter, map zoom and
// centre, open tree sections, selection, view toggles and the coordinates tool's position. It also
// checks fitting to the screen and the Nézet menu's default layout.
class TestWindowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aNewWindowComesBackAsTheLastWasLeft();
    void whatNoLongerFitsTheDocumentIsLeftOut();
    void reloadKeepsOpenSectionsAndTheSelection_data();
    void reloadKeepsOpenSectionsAndTheSelection();
    void defaultLayoutPutsEverythingBack();
    void aSizeFromALargerScreenIsFitted_data();
    void aSizeFromALargerScreenIsFitted();
    void aSecondCopyStandsApart();

private:
    // Closes the window as the user does, answering its question.
    void CloseWindow();
    void ArrangeWindow();
    // Looked up on every call, so after Reopen it refers to the new window's splitter.
    QSplitter *Splitter() const { return NamedChild<QSplitter>(*m_window, "KVSplitter"); }
    bool IsExpanded(const QString &path) const { return TreeNode(*m_window, path)->isExpanded(); }

    TMainWindowFixture m_window;
};

void TestWindowLayout::initTestCase()
{
    InitApplication();
}

void TestWindowLayout::init()
{
    // The demo document supplies the Épületek, Teleportok and Játék nodes that the tests expand
    // and select.
    m_window.Open(DemoDocument());
}

void TestWindowLayout::cleanup()
{
    m_window.Close();
}

void TestWindowLayout::CloseWindow()
{
    // Closing asks a question, and answering Igen lets close() return true, which QVERIFY
    // requires.
    DialogAnswerer answerer({QStringLiteral("Igen")});
    QVERIFY(m_window->close());
    m_window.DropWindow();
}

// A layout unlike the first one in every part that is kept.
void TestWindowLayout::ArrangeWindow()
{
    m_window->resize(760, 640);
    // Three panes at 250, 450 and 200 pixels; the tests compare the whole size lists.
    Splitter()->setSizes({250, 450, 200});
    TKVMapControl *map = MapOf(*m_window);
    // Zoom 2 and a centre of (120, -80), which the reopen test expects back exactly.
    map->SetZoom(2);
    map->SetViewCenter(0, 120);
    map->SetViewCenter(1, -80);
    TreeNode(*m_window, QStringLiteral("Teleportok"))->setExpanded(true);
    TreeNode(*m_window, QStringLiteral("Játék"))->setExpanded(false);
    // Épületek is not expanded directly here, yet the reopen test expects it open alongside this
    // selected child.
    ClickNode(*m_window, QStringLiteral("Épületek/2"));
    // Both toggles are flipped from their defaults, camera markers off and names on, as
    // defaultLayoutPutsEverythingBack shows.
    QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Nézet"), NamedAction(*m_window, "KVAShowMenuCameras")));
    QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Nézet"), NamedAction(*m_window, "KVAShowNames")));
}

void TestWindowLayout::aNewWindowComesBackAsTheLastWasLeft()
{
    ArrangeWindow();
    m_window->ExecuteAction(NamedAction(*m_window, "KVACoords"));
    // The tool is placed 30,40 from the window's corner so that its own position can be checked
    // after reopening.
    CoordsFormOf(*m_window)->move(m_window->geometry().topLeft() + QPoint(30, 40));
    const QPoint coordsPlace = CoordsFormOf(*m_window)->pos();
    const QList<int> splitter = Splitter()->sizes();
    CloseWindow();

    // Each value set in ArrangeWindow is compared against the new window.
    m_window.Reopen();
    QCOMPARE(m_window->size(), QSize(760, 640));
    QCOMPARE(Splitter()->sizes(), splitter);
    QCOMPARE(MapOf(*m_window)->Zoom(), 2.0);
    QCOMPARE(MapOf(*m_window)->ViewCenter(0), 120.0);
    QCOMPARE(MapOf(*m_window)->ViewCenter(1), -80.0);
    QVERIFY(IsExpanded(QStringLiteral("Teleportok")));
    QVERIFY(IsExpanded(QStringLiteral("Épületek")));
    QVERIFY(!IsExpanded(QStringLiteral("Játék")));
    QCOMPARE(SelectedNodeOf(*m_window), TreeNode(*m_window, QStringLiteral("Épületek/2")));
    QVERIFY(!NamedAction(*m_window, "KVAShowMenuCameras")->isChecked());
    QVERIFY(!MapOf(*m_window)->Layers().Shows(TItemKind::MenuCamera));
    QVERIFY(MapOf(*m_window)->Layers().Names);
    // Opening the tool again must put it back at coordsPlace.
    m_window->ExecuteAction(NamedAction(*m_window, "KVACoords"));
    QCOMPARE(CoordsFormOf(*m_window)->pos(), coordsPlace);
}

void TestWindowLayout::whatNoLongerFitsTheDocumentIsLeftOut()
{
    ArrangeWindow();
    CloseWindow();
    // The selected building is gone from the file meanwhile.
    WriteDataFile(R"({"buildings" : {"Malom" : {"position" : [{}]}}})");
    m_window.Reopen();
    // The saved selection no longer exists, so the Játék node is selected instead, while expansion
    // and size still come back.
    QCOMPARE(SelectedNodeOf(*m_window), TreeNode(*m_window, QStringLiteral("Játék")));
    QVERIFY(IsExpanded(QStringLiteral("Teleportok")));
    QCOMPARE(m_window->size(), QSize(760, 640));
}

void TestWindowLayout::reloadKeepsOpenSectionsAndTheSelection_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("afterwards"); // empty: nothing selected
    // Buildings follow their key: once the first building is removed, the one at row 2 moves to
    // row 1. Teleports follow their row, so Teleportok/1 stays. Teleportok/3 was the last
    // teleport, so it is removed and nothing is left selected.
    QTest::newRow("building by its key") << "Épületek/2"
                                         << "Épületek/1";
    QTest::newRow("teleport by its place") << "Teleportok/1"
                                           << "Teleportok/1";
    QTest::newRow("item that is gone") << "Teleportok/3" << QString();
    // A fixed node outside the lists keeps its selection.
    QTest::newRow("fixed node") << "Köd"
                                << "Köd";
}

void TestWindowLayout::reloadKeepsOpenSectionsAndTheSelection()
{
    QFETCH(QString, selected);
    QFETCH(QString, afterwards);
    TreeNode(*m_window, QStringLiteral("Épületek"))->setExpanded(true);
    TreeNode(*m_window, QStringLiteral("Teleportok"))->setExpanded(true);
    ClickNode(*m_window, selected);
    // Another program takes out the first building and the last teleport.
    QByteArray changed = DemoDocument();
    // The edit works on raw bytes. It cuts from the first building's key line up to the next key
    // line, which leaves six buildings.
    const qsizetype tower = changed.indexOf("\t\t\"\xD5rtorony\"");
    changed.remove(tower, changed.indexOf("\t\t\"Kov\xE1") - tower);
    // The last teleport object starts at the last tab-tab-brace before the marker text. Removal
    // begins three bytes earlier and runs up to the closing bracket's line, and a CRLF is put back
    // so the array still closes on its own line.
    const qsizetype mine = changed.lastIndexOf("\t\t{", changed.indexOf("B\xE1nya m\xE9lye"));
    changed.remove(mine - 3, changed.indexOf("\t]", mine) - mine + 3);
    changed.insert(mine - 3, "\r\n");
    WriteFile(TKVFormMain::DocumentFileName, changed);

    // Ctrl+R reloads the changed file into the open window.
    QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
    // Seven buildings and four teleports have become six and three.
    QCOMPARE(TreeNode(*m_window, QStringLiteral("Épületek"))->childCount(), 6);
    QCOMPARE(TreeNode(*m_window, QStringLiteral("Teleportok"))->childCount(), 3);
    QVERIFY(IsExpanded(QStringLiteral("Épületek")));
    QVERIFY(IsExpanded(QStringLiteral("Teleportok")));
    QCOMPARE(SelectedNodeOf(*m_window), afterwards.isEmpty() ? nullptr : TreeNode(*m_window, afterwards));
}

void TestWindowLayout::defaultLayoutPutsEverythingBack()
{
    // The fresh window's values, captured before ArrangeWindow changes them.
    const QSize size = m_window->size();
    const QList<int> splitter = Splitter()->sizes();
    const double zoom = MapOf(*m_window)->Zoom();
    ArrangeWindow();
    QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Nézet"), NamedAction(*m_window, "KVADefaultLayout")));
    QCOMPARE(m_window->size(), size);
    QCOMPARE(Splitter()->sizes(), splitter);
    QCOMPARE(MapOf(*m_window)->Zoom(), zoom);
    QCOMPARE(MapOf(*m_window)->ViewCenter(0), 0.0);
    // All map layers return to a default-constructed TMapLayers.
    QCOMPARE(MapOf(*m_window)->Layers(), TMapLayers());
    QVERIFY(NamedAction(*m_window, "KVAShowMenuCameras")->isChecked());
    QVERIFY(!NamedAction(*m_window, "KVAShowNames")->isChecked());
    QVERIFY(IsExpanded(QStringLiteral("Játék")));
    QVERIFY(!IsExpanded(QStringLiteral("Teleportok")));
    // The default layout also resets the tree, with Játék open and selected and Teleportok closed.
    QCOMPARE(SelectedNodeOf(*m_window), TreeNode(*m_window, QStringLiteral("Játék")));
}

void TestWindowLayout::aSizeFromALargerScreenIsFitted_data()
{
    QTest::addColumn<QRect>("left"); // the window as the last run left it
    // Row 1 is larger in both directions and row 2 only in height. Row 3 starts far enough right
    // and down to overhang the corner, since its frame ends at 1300,1200.
    QTest::newRow("wider and taller") << QRect(40, 40, 1800, 1000);
    QTest::newRow("taller, as at another scale") << QRect(100, 0, 700, 1200);
    QTest::newRow("past the screen's corner") << QRect(600, 700, 700, 500);
}

// The whole window, its title bar too, comes back on the screen at hand.
void TestWindowLayout::aSizeFromALargerScreenIsFitted()
{
    QFETCH(QRect, left);
    m_window->setGeometry(left);
    CloseWindow();
    m_window.Reopen();
    const QRect available = m_window->screen()->availableGeometry();
    // frameGeometry includes the title bar; on failure the message prints its position and size.
    QVERIFY2(available.contains(m_window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                                           .arg(m_window->frameGeometry().x())
                                                                           .arg(m_window->frameGeometry().y())
                                                                           .arg(m_window->frameGeometry().width())
                                                                           .arg(m_window->frameGeometry().height())));
    // The width may shrink only to fit. For example, on an available width of 1280, a saved width
    // of 1800 must come back at least 1280 - 16 = 1264 pixels wide.
    QVERIFY(m_window->width() >= std::min(left.width(), available.width()) - 2 * 8);
}

// Two copies open apart, each title in sight; the first one's place stays
// its own.
void TestWindowLayout::aSecondCopyStandsApart()
{
    // The first window's place is saved and restored before the second copy opens.
    m_window->setGeometry(100, 100, 600, 500);
    CloseWindow();
    m_window.Reopen();
    const QRect first = m_window->frameGeometry();
    // Records any box the second copy shows; none of them is answered.
    DialogAnswerer answerer({});
    // A second main window on the stack, destroyed when the test returns.
    TKVFormMain second;
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // The copy is offset 32 pixels right and down from the first frame and takes the first
    // window's size.
    QCOMPARE(second.frameGeometry().topLeft() - first.topLeft(), QPoint(32, 32));
    QCOMPARE(second.size(), m_window->size());
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
