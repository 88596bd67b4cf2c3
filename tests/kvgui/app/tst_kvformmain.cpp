// SPDX-License-Identifier: GPL-3.0-or-later
#include "crlflines.h"
#include "dialoganswerer.h"
#include "gamefolder.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/mapseed.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/kvtreefilter.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/coords/kvformcoords.h"
#include "kvgui/map/kvmapcontrol.h"
#include "mainwindowfixture.h"
#include "namedchild.h"
#include "specialfiles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// What a save writes when the document held nothing: the sections that
// building the tree adds.
const QByteArray EmptySections =
    CrLfLines({"{", "\t\"buildings\" : {", "\t},", "\t\"terrain_modifiers\" : [", "\t],", "\t\"teleports\" : [", "\t],",
               "\t\"vehicle\" : {", "\t},", "\t\"menubackgrounds\" : [", "\t],", "\t\"hats\" : [", "\t]", "}"});

// Asks the window to close the way a user would.
void Quit(TKVFormMain &window, const QString &way)
{
    // Any way other than "Ctrl+Q" or "menu", such as "close box", closes the window directly.
    if (way == QStringLiteral("Ctrl+Q"))
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    else if (way == QStringLiteral("menu"))
        NamedAction(window, "KVAClose")->trigger();
    else
        window.close();
}

} // namespace

// Drives a real TKVFormMain on files in the test's game folder, and answers its message boxes
// through DialogAnswerer.
class TestKVFormMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windowLayout();
    void menusAndActions();
    void iconOnlyControlsAreNamed();
    void everyMenuEntryHasALetterOfItsOwn();
    void windowOpensWithTheKeysAtTheTree();
    void shiftF10OpensTheTreePopup();
    void startButtonsAreNamedButtons();
    void mapDescribesTheSelection_data();
    void mapDescribesTheSelection();
    void menusOpenByTheirLetters_data();
    void menusOpenByTheirLetters();
    void tabGoesInReadingOrder();
    void mapTakesTheFocusByClick();
    void controlsHaveAccessibleNames_data();
    void controlsHaveAccessibleNames();
    void messagesStandOverTheMainWindow_data();
    void messagesStandOverTheMainWindow();
    void qtTextsAreHungarian();
    void missingFileStartsEmpty();
    void brokenFileIsKeptBeforeTheFirstSave();
    void passedOverTextIsToldAndKeptBeforeTheFirstSave_data();
    void passedOverTextIsToldAndKeptBeforeTheFirstSave();
    void specialFilesDoNotBlock_data();
    void specialFilesDoNotBlock();
    void demoFileSavesBackByteForByte();
    void reloadDiscardsEdits();
    void quitAsks_data();
    void quitAsks();
    void quitWithUnsavedChangesOffersToSave_data();
    void quitWithUnsavedChangesOffersToSave();
    void hastyKeysKeepTheEdits_data();
    void hastyKeysKeepTheEdits();
    void quitStaysWhenTheSaveDoesNotHappen_data();
    void quitStaysWhenTheSaveDoesNotHappen();
    void errorDialogQuitAsksAboutUnsavedChanges();
    void failedLoadAsksBeforeWritingOverTheFile_data();
    void failedLoadAsksBeforeWritingOverTheFile();
    void startButtonsTakeNoKeyboardFocus();
    void enabledRulesFollowTheSelection_data();
    void enabledRulesFollowTheSelection();
    void seedChoosesTheClassicPicture_data();
    void seedChoosesTheClassicPicture();
    void unreadableClassicPictureIsGenerated();
    void wrongSectionTypeReachesTheErrorDialog();
    void aWrongTypedMapNumberIsNamedOnceAndTheMapStays();
    void saveFailureReachesTheErrorDialog();
    void saveBeyondTheFileSizeLimitKeepsTheEdits();
    void pointerReadout_data();
    void pointerReadout();

private:
    // A window on a small file, with one edit made in the panel as a user
    // makes it: the title shows "*".
    std::unique_ptr<TKVFormMain> OpenEditedWindow();

    // Made new in init and dropped in cleanup, so each test begins with a game folder of its own.
    std::unique_ptr<TEditorGameFolder> m_gameFolder;
};

void TestKVFormMain::initTestCase()
{
    // Runs once, before any window is made.
    InitApplication();
}

void TestKVFormMain::init()
{
    m_gameFolder = std::make_unique<TEditorGameFolder>();
}

void TestKVFormMain::cleanup()
{
    m_gameFolder.reset();
}

void TestKVFormMain::windowLayout()
{
    // The document is written before the window opens, since the window loads it as it starts.
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    // The game folder's name tells two copies apart.
    QCOMPARE(window->windowTitle(), QStringLiteral("Karvelin v" KV_PROJECT_VERSION " – game"));
    // The installed desktop entry, karvelin.desktop, and the one version number.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("karvelin"));
    // The application's version is the one from the build.
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(KV_PROJECT_VERSION));
    QCOMPARE(window->size(), QSize(800, 600));
    auto *splitter = window->findChild<QSplitter *>(QStringLiteral("KVSplitter"));
    QVERIFY(splitter);
    QCOMPARE(splitter->handleWidth(), 5);
    // The tree's side holds the filter box over the tree.
    QVERIFY(splitter->widget(0)->isAncestorOf(TreeViewOf(*window)));
    QVERIFY(splitter->widget(0)->isAncestorOf(TreeFilterOf(*window)));
    // QRect::bottom is one less than top plus height, so bottom + 1 equal to the tree's top means
    // the filter box sits right on the tree, with no gap.
    QCOMPARE(TreeFilterOf(*window)->geometry().bottom() + 1, TreeViewOf(*window)->geometry().top());
    QCOMPARE(splitter->widget(0)->maximumWidth(), 300);
    QVERIFY(splitter->widget(1)->isAncestorOf(MapOf(*window)));
    QCOMPARE(splitter->widget(2)->objectName(), QStringLiteral("KVPanelScroll"));
    // The scroll area's own widget is the panel the editors go on.
    QCOMPARE(static_cast<QScrollArea *>(splitter->widget(2))->widget()->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(TreeViewOf(*window)->width(), 175);
    QCOMPARE(splitter->widget(2)->width(), 190);
    QCOMPARE(TreeViewOf(*window)->maximumWidth(), 300);
    QCOMPARE(splitter->widget(2)->maximumWidth(), 300);

    const QTreeWidget *tree = TreeViewOf(*window);
    // Only the game and the map are top-level nodes, in that order.
    QCOMPARE(Captions(tree->invisibleRootItem()), (QStringList{QStringLiteral("Játék"), QStringLiteral("Térkép")}));
    QCOMPARE(Captions(ItemTreeOf(*window)->FixedNode(TItemKind::GameRoot)),
             (QStringList{QStringLiteral("Kamerák"), QStringLiteral("Járművek"), QStringLiteral("Fejfedők"),
                          QStringLiteral("Fény"), QStringLiteral("Köd")}));
    QCOMPARE(Captions(ItemTreeOf(*window)->FixedNode(TItemKind::MapRoot)),
             (QStringList{QStringLiteral("Épületek"), QStringLiteral("Teleportok"), QStringLiteral("Talajmódosítók")}));
    // The game and map nodes are open at the start, but the buildings section is not.
    QVERIFY(ItemTreeOf(*window)->FixedNode(TItemKind::GameRoot)->isExpanded());
    QVERIFY(ItemTreeOf(*window)->FixedNode(TItemKind::MapRoot)->isExpanded());
    QVERIFY(!ItemTreeOf(*window)->FixedNode(TItemKind::BuildingsRoot)->isExpanded());
    // The game node is selected once the window opens.
    QCOMPARE(SelectedNodeOf(*window), ItemTreeOf(*window)->FixedNode(TItemKind::GameRoot));
    QCOMPARE(ItemTreeOf(*window)->FixedNode(TItemKind::GameRoot)->type(), TNodeGameRoot::Type);
    QCOMPARE(ItemTreeOf(*window)->FixedNode(TItemKind::TerrainMRoot)->type(), TNodeTerrainMRoot::Type);
}

void TestKVFormMain::menusAndActions()
{
    // No document is written first; as missingFileStartsEmpty shows, a missing file brings up one
    // load message, answered here by "OK".
    const auto window = OpenMainWindow({QStringLiteral("OK")});
    QStringList titles;
    for (QAction *menu : window->menuBar()->actions())
        titles.append(menu->text());
    QCOMPARE(titles, (QStringList{QStringLiteral("&Fájl"), QStringLiteral("S&zerkesztés"), QStringLiteral("&Nézet"),
                                  QStringLiteral("&Eszközök"), QStringLiteral("&Súgó")}));
    // The File menu holds 10 actions, separators counted.
    QCOMPARE(window->menuBar()->actions().at(0)->menu()->actions().size(), 10);
    QCOMPARE(window->menuBar()->actions().at(0)->menu()->actions().at(0), NamedAction(*window, "KVAOpenFolder"));
    QCOMPARE(NamedAction(*window, "KVAOpenFolder")->text(), QStringLiteral("Játékmappa &megnyitása…"));
    QCOMPARE(NamedAction(*window, "KVAOpenFolder")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // The second entry opens the list of recent folders.
    QCOMPARE(window->menuBar()->actions().at(0)->menu()->actions().at(1)->text(), QStringLiteral("&Legutóbbi mappák"));

    QCOMPARE(NamedAction(*window, "KVASave")->text(), QStringLiteral("Menté&s"));
    QCOMPARE(NamedAction(*window, "KVASave")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(NamedAction(*window, "KVAReload")->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    QCOMPARE(NamedAction(*window, "KVAClose")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(NamedAction(*window, "KVASynEdit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
    QCOMPARE(NamedAction(*window, "KVAStartGame")->shortcut(), QKeySequence(QStringLiteral("F5")));
    QCOMPARE(NamedAction(*window, "KVAStartGameWindowed")->shortcut(), QKeySequence(QStringLiteral("Shift+F5")));
    QCOMPARE(NamedAction(*window, "KVAShowAbout")->property("category").toString(), QStringLiteral("Help"));
    QVERIFY(!NamedAction(*window, "KVAShowAbout")->icon().isNull());

    // The enabled states are set by UpdateActions, so it is called before they are read.
    window->UpdateActions();
    QVERIFY(!NamedAction(*window, "KVAShowModHelp")->isEnabled());
    QVERIFY(!NamedAction(*window, "KVAShowMods")->isEnabled());
    QVERIFY(!NamedAction(*window, "KVAShowKarvelinPage")->isEnabled());
    QVERIFY(NamedAction(*window, "KVAShowKarvelinForum")->isEnabled());

    auto *corner = window->menuBar()->cornerWidget(Qt::TopRightCorner);
    QVERIFY(corner);
    // Two buttons stand in the top right corner of the menu bar: the windowed start first, then
    // the full one.
    const auto buttons = corner->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->defaultAction(), NamedAction(*window, "KVAStartGameWindowed"));
    QCOMPARE(buttons.at(1)->defaultAction(), NamedAction(*window, "KVAStartGame"));
    // The buttons show the pictures only; the menu names them.
    for (const QToolButton *button : buttons)
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(NamedAction(*window, "KVAStartGame")->text(), QStringLiteral("Játék &indítása"));
    QCOMPARE(NamedAction(*window, "KVAStartGameWindowed")->text(), QStringLiteral("Játék indítása a&blakban"));
}

// Each entry of a menu is reached by a letter of its own, in the menu bar's
// menus and in the tree's popup alike.
void TestKVFormMain::everyMenuEntryHasALetterOfItsOwn()
{
    const auto window = OpenMainWindow({QStringLiteral("OK")});
    // The tree's popup plus the five menu bar menus make the 6 menus checked.
    QList<QMenu *> menus{NamedChild<QMenu>(*window, "KVTreeViewPopup")};
    for (QAction *entry : window->menuBar()->actions())
        menus.append(entry->menu());
    QCOMPARE(menus.size(), 6);
    QStringList faults;
    for (const QMenu *menu : menus) {
        QList<QKeySequence> letters;
        for (const QAction *entry : menu->actions()) {
            if (entry->isSeparator())
                continue;
            // mnemonic gives the Alt+letter that an "&" in the text marks, or an empty sequence
            // when there is none.
            const QKeySequence letter = QKeySequence::mnemonic(entry->text());
            // A letter is only compared with the others of the same menu, so two menus may share
            // one.
            if (letter.isEmpty() || letters.contains(letter))
                faults.append(menu->title() + QStringLiteral(" › ") + entry->text());
            // Added even when it repeats, so a third use of the letter is reported too.
            letters.append(letter);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

void TestKVFormMain::windowOpensWithTheKeysAtTheTree()
{
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    // The tree holds the keyboard focus as soon as the window opens.
    QCOMPARE(QApplication::focusWidget(), TreeViewOf(*window));
    // Ctrl+U is the menu's, not the filter box's, which would empty its line.
    TreeFilterOf(*window)->setText(QStringLiteral("x"));
    TreeViewOf(*window)->setFocus();
    bool opened = false;
    // Ctrl+U opens the editor form as a modal box inside keyClick; this zero-delay timer runs
    // within that box's loop, notes it and closes it, so keyClick returns.
    QTimer::singleShot(0, window.get(), [&] {
        if (TKVFormSynEdit *editor = SynEditFormOf(*window)) {
            opened = true;
            editor->done(QDialog::Rejected);
        }
    });
    // Sent to the tree, which holds the focus again after the filter box was given text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
    QVERIFY(opened);
    // The filter box kept its "x", so the keys never reached it.
    QCOMPARE(TreeFilterOf(*window)->text(), QStringLiteral("x"));
}

void TestKVFormMain::shiftF10OpensTheTreePopup()
{
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    // A node path names a section by its caption, then the child by its index.
    ClickNode(*window, QStringLiteral("Épületek/0"));
    auto *popup = NamedChild<QMenu>(*window, "KVTreeViewPopup");
    QVERIFY(!popup->isVisible());
    QTest::keyClick(TreeViewOf(*window), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(popup->isVisible());
    // At the current node, where the keyboard is.
    const QRect node = TreeViewOf(*window)->visualItemRect(TreeViewOf(*window)->currentItem());
    // The popup opens at the centre of the current node's rectangle, in screen coordinates.
    QCOMPARE(popup->pos(), TreeViewOf(*window)->viewport()->mapToGlobal(node.center()));
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
}

void TestKVFormMain::startButtonsAreNamedButtons()
{
    const auto window = OpenMainWindow({QStringLiteral("OK")});
    QStringList names;
    for (QToolButton *button : window->menuBar()->cornerWidget(Qt::TopRightCorner)->findChildren<QToolButton *>()) {
        // The corner buttons are found in the same order as in menusAndActions: windowed first.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        names.append(accessible->text(QAccessible::Name));
    }
    // The names are the actions' texts without the "&" marking the letter.
    QCOMPARE(names, (QStringList{QStringLiteral("Játék indítása ablakban"), QStringLiteral("Játék indítása")}));
}

void TestKVFormMain::mapDescribesTheSelection_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("description");
    QTest::newRow("building") << QStringLiteral("Épületek/0")
                              << QStringLiteral("Kijelölve: Malom, x: -200.00, z: 12.50");
    QTest::newRow("teleport") << QStringLiteral("Teleportok/0") << QStringLiteral("Kijelölve: Kapu, x: 3.25, z: 0.00");
    // A node with no place on the map gives "Nincs kijelölt elem." ("no item selected").
    QTest::newRow("a node not on the map") << QStringLiteral("Járművek") << QStringLiteral("Nincs kijelölt elem.");
}

// What a screen reader says of the map: what is selected, and where.
void TestKVFormMain::mapDescribesTheSelection()
{
    QFETCH(QString, node);
    QFETCH(QString, description);
    WriteDataFile(R"({"buildings" : {"Malom" : {"position" : [{"x" : -200, "z" : 12.5}]}},
        "teleports" : [{"name" : "Kapu", "from" : {"x" : 3.25, "z" : 0}, "to" : {"x" : 9, "z" : 9}}]})");
    const auto window = OpenMainWindow();
    // A wrong node path fails here, before the click.
    QVERIFY(TreeNode(*window, node));
    ClickNode(*window, node);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(MapOf(*window));
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

void TestKVFormMain::iconOnlyControlsAreNamed()
{
    const auto window = OpenMainWindow({QStringLiteral("OK")});
    window->ExecuteAction(NamedAction(*window, "KVACoords"));
    // QTRY waits until the coordinates form exists.
    QTRY_VERIFY(CoordsFormOf(*window));
    // The filter box shows its clear button while it holds text.
    TreeFilterOf(*window)->setText(QStringLiteral("x"));
    QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    buttons += CoordsFormOf(*window)->findChildren<QAbstractButton *>();
    QStringList unnamed;
    int iconOnly = 0;
    for (QAbstractButton *button : buttons) {
        // Hidden buttons, and buttons with text, are left out: only the visible ones that show
        // just an icon are checked.
        if (!button->isVisible() || !button->text().isEmpty())
            continue;
        ++iconOnly;
        // Each such button needs both a tooltip and an accessible name; the ones missing either
        // are listed by object name and class.
        if (button->toolTip().isEmpty() || button->accessibleName().isEmpty())
            unnamed.append(button->objectName() + QLatin1Char('/')
                           + QString::fromLatin1(button->metaObject()->className()));
    }
    // At least five icon-only buttons must be found, so the check cannot pass on an empty list.
    QVERIFY(iconOnly >= 5);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
    QCOMPARE(NamedAction(*window, "KVAStartGame")->toolTip(), QStringLiteral("Játék indítása"));
    QCOMPARE(NamedAction(*window, "KVAStartGameWindowed")->toolTip(), QStringLiteral("Játék indítása ablakban"));
}

void TestKVFormMain::menusOpenByTheirLetters_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("alt");
    // 0 is the File menu, 4 the Help menu.
    QTest::addColumn<int>("menu"); // its place on the menu bar
    QTest::newRow("Alt+F") << Qt::Key_F << true << 0;
    QTest::newRow("Alt+Z") << Qt::Key_Z << true << 1;
    QTest::newRow("Alt+N") << Qt::Key_N << true << 2;
    QTest::newRow("Alt+E") << Qt::Key_E << true << 3;
    QTest::newRow("Alt+S") << Qt::Key_S << true << 4;
    // F10 with no Alt opens the first menu, File.
    QTest::newRow("F10") << Qt::Key_F10 << false << 0;
}

void TestKVFormMain::menusOpenByTheirLetters()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, alt);
    QFETCH(int, menu);
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    // No two menus share a letter: the second one could not be reached.
    QList<QKeySequence> letters;
    for (QAction *entry : window->menuBar()->actions()) {
        const QKeySequence letter = QKeySequence::mnemonic(entry->text());
        // The offending menu's text is printed when its letter is missing or already taken.
        QVERIFY2(!letter.isEmpty() && !letters.contains(letter), qPrintable(entry->text()));
        letters.append(letter);
    }
    // Sent to whatever holds the focus, which is the tree after the window opens.
    QTest::keyClick(QApplication::focusWidget(), key, alt ? Qt::AltModifier : Qt::NoModifier);
    QMenu *opened = window->menuBar()->actions().at(menu)->menu();
    QTRY_VERIFY(opened->isVisible());
    // The keyboard goes on in the menu: Escape closes it.
    QTest::keyClick(opened, Qt::Key_Escape);
    QTRY_VERIFY(!opened->isVisible());
}

void TestKVFormMain::tabGoesInReadingOrder()
{
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    // Selecting a teleport fills the panel with its editors.
    QVERIFY(TreeNode(*window, QStringLiteral("Teleportok/0")));
    TreeViewOf(*window)->setCurrentItem(TreeNode(*window, QStringLiteral("Teleportok/0")));
    // The panel's editors from top to bottom.
    QList<QWidget *> editors;
    for (QWidget *child : NamedChild<QWidget>(*window, "Panel1")->findChildren<QWidget *>()) {
        // Only what the Tab key can stop on: visible, accepting Tab focus, and not passing its
        // focus on to a proxy.
        if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus) && !child->focusProxy())
            editors.append(child);
    }
    // Sorted by screen position, top first; the pair compares y, then x for widgets on one row.
    std::ranges::sort(editors, [](const QWidget *a, const QWidget *b) {
        return std::pair(a->mapToGlobal(QPoint()).y(), a->mapToGlobal(QPoint()).x())
               < std::pair(b->mapToGlobal(QPoint()).y(), b->mapToGlobal(QPoint()).x());
    });
    QVERIFY(editors.size() >= 5);
    TreeFilterOf(*window)->setFocus(Qt::TabFocusReason);
    QList<QWidget *> order{QApplication::focusWidget()};
    // The menu bar's own buttons are not in question here.
    for (int i = 0; i < 40 && order.size() < editors.size() + 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Stops in the menu bar are pressed through but not recorded.
        if (!window->menuBar()->isAncestorOf(QApplication::focusWidget()))
            order.append(QApplication::focusWidget());
    }
    const QList<QWidget *> expected =
        QList<QWidget *>{TreeFilterOf(*window), TreeViewOf(*window), MapOf(*window)} + editors;
    // Object name and class for each widget, "none" for a null one, so a failure shows which
    // widgets differ.
    const auto names = [](const QList<QWidget *> &widgets) {
        QStringList list;
        for (const QWidget *widget : widgets)
            list.append(widget ? widget->objectName() + u'/' + QString::fromLatin1(widget->metaObject()->className())
                               : QStringLiteral("none"));
        return list;
    };
    QCOMPARE(names(order), names(expected));
}

void TestKVFormMain::mapTakesTheFocusByClick()
{
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    TreeFilterOf(*window)->setFocus();
    // Right button: a left click would move the selection.
    QTest::mouseClick(MapOf(*window), Qt::RightButton, {}, MapOf(*window)->rect().center());
    QTRY_VERIFY(MapOf(*window)->hasFocus());
    // The first coordinate of the view's centre, before the Up key is pressed.
    const double centre = MapOf(*window)->ViewCenter(0);
    QTest::keyClick(MapOf(*window), Qt::Key_Up);
    // Up moves the view so that this coordinate grows.
    QVERIFY(MapOf(*window)->ViewCenter(0) > centre);
}

void TestKVFormMain::controlsHaveAccessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Each row gives a control's object name and the accessible name it must have.
    QTest::newRow("tree") << QStringLiteral("KVTreeView") << QStringLiteral("Elemek");
    QTest::newRow("map") << QStringLiteral("MapControl") << QStringLiteral("Térkép");
    QTest::newRow("panel") << QStringLiteral("KVPanelScroll") << QStringLiteral("Tulajdonságok");
}

// As a screen reader asks for them.
void TestKVFormMain::controlsHaveAccessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window->findChild<QWidget *>(control));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void TestKVFormMain::messagesStandOverTheMainWindow_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("load message") << QStringLiteral(
        "Hiba a JSON betöltése közben: Read beyond end of stream (1. sor, 2. oszlop)");
    QTest::newRow("error dialog") << QStringLiteral("Invalid type cast");
    QTest::newRow("quit question") << QStringLiteral("Tényleg ki szeretnél lépni?");
}

void TestKVFormMain::messagesStandOverTheMainWindow()
{
    QFETCH(QString, message);
    // The window first opens on a readable file; the trouble is written to disk only after it is
    // up.
    WriteFile(TKVFormMain::DocumentFileName, "{}");
    const auto window = OpenMainWindow();
    // A window away from the screen's centre, so that a box centred on the screen would fail the
    // test.
    window->setGeometry(QRect(QPoint(300, 170), QSize(440, 380)));
    // QTRY waits until the window has reached its new place.
    QTRY_COMPARE(window->geometry().topLeft(), QPoint(300, 170));
    // A wrong-typed section is met by the tree, then by the map's next paint.
    // The load message is followed by the offer to open the file's text.
    DialogAnswerer answerer(message.startsWith(QStringLiteral("Tényleg")) ? QStringList{QStringLiteral("Nem")}
                            : message.startsWith(QStringLiteral("Hiba"))
                                ? QStringList{QStringLiteral("OK"), QStringLiteral("Nem")}
                                : QStringList{QStringLiteral("OK"), QStringLiteral("OK")});
    // The trouble for each row: a cut-off file for the load message, buildings as an array for the
    // error dialog.
    if (message.startsWith(QStringLiteral("Hiba")))
        WriteFile(TKVFormMain::DocumentFileName, "{");
    else if (message.startsWith(QStringLiteral("Invalid")))
        WriteFile(TKVFormMain::DocumentFileName, "{\"buildings\" : [1]}");
    if (message.startsWith(QStringLiteral("Tényleg")))
        NamedAction(*window, "KVAClose")->trigger();
    else
        NamedAction(*window, "KVAReload")->trigger();
    QTRY_VERIFY(!answerer.Boxes().isEmpty());
    QCOMPARE(answerer.Boxes().first().Text, message);
    // The first box's centre against the window frame's centre: at most 2 pixels apart, counted as
    // a Manhattan length.
    const QPoint offCentre = answerer.Boxes().first().Geometry.center() - window->frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

void TestKVFormMain::qtTextsAreHungarian()
{
    WriteFile(TKVFormMain::DocumentFileName, "{}");
    const auto window = OpenMainWindow();
    // A box with standard buttons; their texts come from Qt's translation, so Hungarian texts show
    // that it was loaded.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel | QMessageBox::Save, window.get());
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Mégse"));
    QCOMPARE(box.button(QMessageBox::Save)->text(), QStringLiteral("Mentés"));
}

void TestKVFormMain::missingFileStartsEmpty()
{
    // Created before the window, since the window's constructor already shows the load message.
    DialogAnswerer answerer({QStringLiteral("OK")});
    {
        const auto window = std::make_unique<TKVFormMain>();
        QCOMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(answerer.Boxes().first().Text,
                 QStringLiteral("Hiba a JSON betöltése közben: Nem nyitható meg a %1: a fájl nem létezik.")
                     .arg(QDir::toNativeSeparators(QStringLiteral("data/stuff.json"))));
        // A missing file gives an empty document.
        QCOMPARE(SectionNode(*window, TItemKind::BuildingsRoot)->childCount(), 0);
        QCOMPARE(SectionNode(*window, TItemKind::VehiclesRoot)->childCount(), 0);
        // The window is not shown yet: the message stands in the middle of the screen.
        const QPoint offCentre =
            answerer.Boxes().first().Geometry.center() - window->screen()->availableGeometry().center();
        // The window is not yet shown, so the message is centred on the screen instead.
        QVERIFY(offCentre.manhattanLength() <= 2);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Ctrl+S saves once the window is active; the file is read only after the window is gone.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    }
    // A save of the empty document writes just the sections the tree adds.
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), EmptySections);
    // With no old file, no backup is made.
    QVERIFY(!QFile::exists(TKVFormMain::UnreadableBackupFileName));
}

void TestKVFormMain::brokenFileIsKeptBeforeTheFirstSave()
{
    const QByteArray broken = "{\"buildings\" : {\"H\xE1z\" : {}},";
    WriteFile(TKVFormMain::DocumentFileName, broken);
    // An older backup, which the first save is to replace.
    WriteFile(TKVFormMain::UnreadableBackupFileName, "an older backup");
    DialogAnswerer answerer(
        {QStringLiteral("OK"), QStringLiteral("Nem"), QStringLiteral("Igen"), QStringLiteral("OK")});
    const auto window = std::make_unique<TKVFormMain>();
    QCOMPARE(answerer.Boxes().size(), 2);
    QCOMPARE(answerer.Boxes().first().Text,
             QStringLiteral("Hiba a JSON betöltése közben: Read beyond end of stream (1. sor, 29. oszlop)"));
    QCOMPARE(SectionNode(*window, TItemKind::BuildingsRoot)->childCount(), 0);

    NamedAction(*window, "KVASave")->trigger();
    // The save asked before writing and then named the old file: two more boxes.
    QCOMPARE(answerer.Boxes().size(), 4);
    // The broken file took the place of the older backup.
    QCOMPARE(FileBytes(TKVFormMain::UnreadableBackupFileName), broken);
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), EmptySections);

    // Once replaced, the file is the user's new document: the backup stays as it was.
    SetStr(RootOf(*window), "modname", "x");
    NamedAction(*window, "KVASave")->trigger();
    QCOMPARE(FileBytes(TKVFormMain::UnreadableBackupFileName), broken);
}

void TestKVFormMain::passedOverTextIsToldAndKeptBeforeTheFirstSave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("buildings");

    // A stray brace after a section: the game reads up to it, so does the editor.
    QTest::newRow("text after the end") << CrLfLines({"{", "\t\"modname\" : \"M\",", "\t\"fog\" : {", "\t}", "}",
                                                      "\t\"buildings\" : {", "\t\t\"H\xE1z\" : {", "\t\t}", "\t}", "}"})
                                        << QStringLiteral("A fájl vége után további szöveg van, mentéskor elveszne.")
                                        << 0;
    // The reader drops such an escape, as the game's does.
    QTest::newRow("\\u escapes") << CrLfLines(
        {"{", "\t\"modname\" : \"M\\u00C9\",", "\t\"buildings\" : {", "\t\t\"H\\u00E1z\" : {", "\t\t}", "\t}", "}"})
                                 << QStringLiteral("A fájl \\u jelöléseket tartalmaz; mentéskor ezek elvesznének.")
                                 << 1;
}

void TestKVFormMain::passedOverTextIsToldAndKeptBeforeTheFirstSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, told);
    QFETCH(int, buildings);
    WriteFile(TKVFormMain::DocumentFileName, file);
    // One "OK" each for the load notice, the notice naming the old file after the save, and the
    // notice on reload.
    DialogAnswerer answerer({QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK")});
    const auto window = std::make_unique<TKVFormMain>();
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, told);
    QCOMPARE(QString::fromStdString(GetStr(RootOf(*window), "modname", {})), QStringLiteral("M"));
    QCOMPARE(SectionNode(*window, TItemKind::BuildingsRoot)->childCount(), buildings);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // The first save keeps the file as it was in the backup.
    QCOMPARE(FileBytes(TKVFormMain::UnreadableBackupFileName), file);
    // The file saved in its place holds only what the reader kept.
    QVERIFY(FileBytes(TKVFormMain::DocumentFileName).startsWith(CrLfLines({"{", "\t\"modname\" : \"M\","})));
    QCOMPARE(answerer.Boxes().size(), 2);
    QCOMPARE(answerer.Boxes().last().Text,
             QStringLiteral("A régi fájl: ") + QDir::toNativeSeparators(QStringLiteral("data/stuff.json.bak")));

    // Each load of such a file says so once.
    WriteFile(TKVFormMain::DocumentFileName, file);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    // QTRY waits for the third box, which the reload brings up.
    QTRY_COMPARE(answerer.Boxes().size(), 3);
    QCOMPARE(answerer.Boxes().last().Text, told);
}

void TestKVFormMain::specialFilesDoNotBlock_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("data file") << TKVFormMain::DocumentFileName
                               << QStringList{QStringLiteral("Hiba a JSON betöltése közben: Nem nyitható meg a %1: nem "
                                                             "közönséges fájl.")
                                                  .arg(TKVFormMain::DocumentFileName)};
    // A FIFO in the place of the ready-made picture brings up no message.
    QTest::newRow("ready-made picture") << ClassicMapFileName << QStringList();
}

void TestKVFormMain::specialFilesDoNotBlock()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no FIFO to put in a file's place");
#else
    QFETCH(QString, fileName);
    QFETCH(QStringList, messages);
    // Without the ready-made picture, or with a FIFO in its place, the terrain is generated.
    QFile::remove(ClassicMapFileName);
    // For the picture row the data file is an ordinary "{}", so only the picture is special.
    if (fileName != TKVFormMain::DocumentFileName)
        WriteFile(TKVFormMain::DocumentFileName, "{}");
    // The FIFO's folder is made first, for the FIFO can only be made inside an existing folder.
    QVERIFY(QDir().mkpath(QFileInfo(fileName).path()));
    const TFifoFile fifo(fileName);
    QVERIFY(fifo.Created());
    // One "OK" for each expected message.
    DialogAnswerer answerer(QStringList(messages.size(), QStringLiteral("OK")));
    const auto window = std::make_unique<TKVFormMain>();
    QStringList shown;
    for (const DialogAnswerer::Seen &box : answerer.Boxes())
        shown.append(box.Text);
    QCOMPARE(shown, messages);
    QVERIFY(!fifo.ReaderWasStuck());
    // With no ready-made picture to read, the terrain is generated at 410 × 410.
    QCOMPARE(MapImageOf(*window).size(), QSize(410, 410));
#endif
}

void TestKVFormMain::demoFileSavesBackByteForByte()
{
    const QByteArray demo = DemoDocument();
    // Over 1000 bytes, so the byte-for-byte check below covers a real document.
    QVERIFY(demo.size() > 1000);
    WriteFile(TKVFormMain::DocumentFileName, demo);
    const auto window = OpenMainWindow();
    QVERIFY(SectionNode(*window, TItemKind::BuildingsRoot)->childCount() >= 2);
    QVERIFY(SectionNode(*window, TItemKind::VehiclesRoot)->childCount() >= 2);
    // A vehicle's children are its wheels and its suspension, in that order.
    QCOMPARE(Captions(SectionNode(*window, TItemKind::VehiclesRoot)->child(0)),
             (QStringList{QStringLiteral("Kerekek"), QStringLiteral("Felfüggesztés")}));
    NamedAction(*window, "KVASave")->trigger();
    // A save with no edits writes back every byte of the file it read.
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), demo);
}

void TestKVFormMain::reloadDiscardsEdits()
{
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    // The building captions as loaded, to compare with after the reload.
    const QStringList buildings = Captions(SectionNode(*window, TItemKind::BuildingsRoot));
    TreeViewOf(*window)->setCurrentItem(ItemTreeOf(*window)->FixedNode(TItemKind::Light));
    SetStr(RootOf(*window), "modname", "edited");
    // The first building's key is renamed in the document directly.
    GetObj(RootOf(*window), "buildings", false)->Names.At(0)->Value = "renamed";

    // Ctrl+R reloads the file: the modname and the building names return as they were, and the
    // Light node stays selected.
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(GetStr(RootOf(*window), "modname", {}) != "edited");
    QCOMPARE(Captions(SectionNode(*window, TItemKind::BuildingsRoot)), buildings);
    QCOMPARE(SelectedNodeOf(*window), ItemTreeOf(*window)->FixedNode(TItemKind::Light));

    // A building is selected this time, then the reload is run through the action.
    TreeViewOf(*window)->setCurrentItem(SectionNode(*window, TItemKind::BuildingsRoot)->child(0));
    NamedAction(*window, "KVAReload")->trigger();
    // The building is still there, under its key: it stays selected.
    QCOMPARE(SelectedNodeOf(*window), SectionNode(*window, TItemKind::BuildingsRoot)->child(0));
    QCOMPARE(SelectedNodeOf(*window)->text(0), buildings.first());
}

void TestKVFormMain::quitAsks_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    // Each way of quitting is tried with both answers: "Nem" keeps the window, "Igen" closes it.
    for (const QString &way : {QStringLiteral("Ctrl+Q"), QStringLiteral("menu"), QStringLiteral("close box")}) {
        QTest::addRow("%s, Nem", qPrintable(way)) << way << QStringLiteral("Nem") << false;
        QTest::addRow("%s, Igen", qPrintable(way)) << way << QStringLiteral("Igen") << true;
    }
}

void TestKVFormMain::quitAsks()
{
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    // The "{}" document is left unedited, so only the plain quit question comes up.
    WriteFile(TKVFormMain::DocumentFileName, "{}");
    const auto window = OpenMainWindow();
    DialogAnswerer answerer({answer});
    Quit(*window, way);
    QCOMPARE(answerer.Boxes().size(), 1);
    const auto &box = answerer.Boxes().first();
    // The box's title is the program and version only, without the folder's name the window's
    // title carries.
    QCOMPARE(box.Title, QStringLiteral("Karvelin v" KV_PROJECT_VERSION));
    QCOMPARE(box.Text, QStringLiteral("Tényleg ki szeretnél lépni?"));
    // Two buttons, "Igen" first.
    QCOMPARE(box.Buttons, (QStringList{QStringLiteral("Igen"), QStringLiteral("Nem")}));
    QCOMPARE(window->isVisible(), !closed);
}

std::unique_ptr<TKVFormMain> TestKVFormMain::OpenEditedWindow()
{
    // The document's modname is "M"; typing "od" at its end makes it "Mod", which later tests look
    // for in the saved file as "\"Mod\"".
    WriteFile(TKVFormMain::DocumentFileName, "{\"modname\" : \"M\"}");
    auto window = OpenMainWindow();
    TreeViewOf(*window)->setCurrentItem(ItemTreeOf(*window)->FixedNode(TItemKind::GameRoot));
    // The panel's second control, the game's name box once the game node is selected.
    QWidget *name = PanelControl(*window, 1);
    name->setFocus();
    // End first, so the letters go after the "M".
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("od"));
    if (!window->windowTitle().endsWith(QLatin1Char('*')))
        QTest::qFail("the edit did not count as a change", __FILE__, __LINE__);
    return window;
}

void TestKVFormMain::quitWithUnsavedChangesOffersToSave_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    for (const QString &way : {QStringLiteral("Ctrl+Q"), QStringLiteral("menu"), QStringLiteral("close box")}) {
        // Enter saves: the default never loses the edits.
        QTest::addRow("%s, Enter", qPrintable(way)) << way << QStringLiteral("<Return>") << true << true;
        QTest::addRow("%s, Elvetés", qPrintable(way)) << way << QStringLiteral("Elvetés") << true << false;
        QTest::addRow("%s, Mégse", qPrintable(way)) << way << QStringLiteral("Mégse") << false << false;
        QTest::addRow("%s, Escape", qPrintable(way)) << way << QStringLiteral("<Escape>") << false << false;
    }
}

void TestKVFormMain::quitWithUnsavedChangesOffersToSave()
{
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    // A window with an unsaved edit, "Mod" in place of "M".
    const auto window = OpenEditedWindow();
    DialogAnswerer answerer({answer});
    Quit(*window, way);
    QCOMPARE(answerer.Boxes().size(), 1);
    const auto &box = answerer.Boxes().first();
    QCOMPARE(box.Title, QStringLiteral("Karvelin v" KV_PROJECT_VERSION));
    QCOMPARE(box.Text, QStringLiteral("Mentetlen változtatások vannak. Mented őket kilépés előtt?"));
    QStringList buttons = box.Buttons;
    // Sorted, so only which buttons are shown is checked, not their order.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Elvetés"), QStringLiteral("Mentés"), QStringLiteral("Mégse")}));
    QCOMPARE(box.Default, QStringLiteral("Mentés"));
    QCOMPARE(window->isVisible(), !closed);
    // Only a save puts "Mod" in the file, and only a save clears the "*" from the title.
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName).contains("\"Mod\""), saved);
    QCOMPARE(window->windowTitle().endsWith(QLatin1Char('*')), !saved);
}

void TestKVFormMain::hastyKeysKeepTheEdits_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("changedElsewhere");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("defaultButton");
    // The question reloading asks, whether from Ctrl+R or from the bar's button.
    const QString reload = QStringLiteral("Elveted a mentetlen változtatásokat?");
    const struct
    {
        const char *Way;
        bool ChangedElsewhere;
        QString Question;
        QString Default;
    } questions[] = {
        {"Ctrl+R", false, reload, QStringLiteral("Nem")},
        {"Újratöltés", true, reload, QStringLiteral("Nem")},
        {"Ctrl+S", true, QStringLiteral("A fájl megváltozott a lemezen. Felülírod?"), QStringLiteral("Nem")},
        {"Ctrl+Q", false, QStringLiteral("Mentetlen változtatások vannak. Mented őket kilépés előtt?"),
         QStringLiteral("Mentés")},
    };
    for (const auto &row : questions) {
        // Each question is answered once by Enter and once by Escape.
        for (const char *key : {"<Return>", "<Escape>"})
            QTest::addRow("%s, %s", row.Way, key)
                << QString::fromUtf8(row.Way) + QLatin1Char(' ') + QString::fromLatin1(key) << row.ChangedElsewhere
                << row.Question << row.Default;
    }
}

// Every question that could drop the edits keeps them when answered by Enter
// or Escape: in the document, and in the file unless the answer saves them.
void TestKVFormMain::hastyKeysKeepTheEdits()
{
    QFETCH(QString, way);
    QFETCH(bool, changedElsewhere);
    QFETCH(QString, question);
    QFETCH(QString, defaultButton);
    const auto window = OpenEditedWindow();
    const QByteArray elsewhere = "{\"modname\" : \"elsewhere\"}";
    if (changedElsewhere)
        WriteFile(TKVFormMain::DocumentFileName, elsewhere);
    // The file as it stands before the question, to compare with after it.
    const QByteArray before = FileBytes(TKVFormMain::DocumentFileName);
    // The second word is the answer; a following "OK" takes any later message.
    const QString key = way.section(QLatin1Char(' '), 1);
    DialogAnswerer answerer({key, QStringLiteral("OK")});
    if (way.startsWith(QStringLiteral("Újratöltés"))) {
        // The bar comes up once the change on disk is noticed; QTRY waits for it.
        auto *bar = NamedChild<QWidget>(*window, "KVDiskChangeBar");
        QTRY_VERIFY(bar->isVisible());
        QTest::mouseClick(NamedChild<QPushButton>(*bar, "ReloadButton"), Qt::LeftButton);
    } else {
        // The first word read as a key sequence; its first combination gives the key and its
        // modifiers.
        const QKeySequence keys(way.section(QLatin1Char(' '), 0, 0));
        QTest::keyClick(window.get(), keys[0].key(), keys[0].keyboardModifiers());
    }
    QVERIFY(!answerer.Boxes().isEmpty());
    QCOMPARE(answerer.Boxes().first().Text, question);
    QCOMPARE(answerer.Boxes().first().Default, defaultButton);
    // The edit is still in the document, whatever the answer.
    QCOMPARE(GetStr(RootOf(*window), "modname", {}), std::string("Mod"));
    const QByteArray after = FileBytes(TKVFormMain::DocumentFileName);
    // The file is either as it was, or it holds the edit; the changed file's text is printed on
    // failure.
    QVERIFY2(after == before || after.contains("\"Mod\""), after.constData());
}

void TestKVFormMain::quitStaysWhenTheSaveDoesNotHappen_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("told");
    // Mentés, then the save's own question keeps the other program's file.
    QTest::newRow("file changed elsewhere")
        << QStringLiteral("changed") << QStringList{QStringLiteral("<Return>"), QStringLiteral("<Return>")}
        << QStringLiteral("A fájl megváltozott a lemezen. Felülírod?");
    QTest::newRow("save fails") << QStringLiteral("fails")
                                << QStringList{QStringLiteral("<Return>"), QStringLiteral("OK")}
                                << QStringLiteral("Nem hozható létre a %1: ez egy mappa.")
                                       .arg(QDir::toNativeSeparators(QStringLiteral("data/stuff.json")));
}

void TestKVFormMain::quitStaysWhenTheSaveDoesNotHappen()
{
    QFETCH(QString, trouble);
    QFETCH(QStringList, answers);
    QFETCH(QString, told);
    const auto window = OpenEditedWindow();
    if (trouble == QStringLiteral("changed")) {
        // Another program's text, written over the one the window loaded.
        WriteFile(TKVFormMain::DocumentFileName, "{\"modname\" : \"elsewhere\"}");
    } else {
        // A folder where the file should be: the save cannot replace it.
        QVERIFY(QFile::remove(TKVFormMain::DocumentFileName));
        QVERIFY(QDir().mkpath(TKVFormMain::DocumentFileName));
    }
    DialogAnswerer answerer(answers);
    // Closing asks about the unsaved edits first; the save picked there then does not happen.
    window->close();
    QCOMPARE(answerer.Boxes().size(), 2);
    // The second box's text must start with the expected one; the whole text is printed on
    // failure.
    QVERIFY2(answerer.Boxes().at(1).Text.startsWith(told), qPrintable(answerer.Boxes().at(1).Text));
    QVERIFY(window->isVisible());
    // The "*" stays: the edits are still unsaved.
    QVERIFY(window->windowTitle().endsWith(QLatin1Char('*')));
    if (trouble == QStringLiteral("changed"))
        QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), QByteArray("{\"modname\" : \"elsewhere\"}"));
}

void TestKVFormMain::errorDialogQuitAsksAboutUnsavedChanges()
{
    const auto window = OpenEditedWindow();
    // A folder where the file should be: the save fails and brings up the error dialog.
    QVERIFY(QFile::remove(TKVFormMain::DocumentFileName));
    QVERIFY(QDir().mkpath(TKVFormMain::DocumentFileName));
    // "Kilépés" picks quitting in the error dialog; the quit question that follows is answered
    // "Mégse", so the window stays.
    DialogAnswerer answerer({QStringLiteral("Kilépés"), QStringLiteral("Mégse")});
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 2);
    // The first box is the error dialog itself, found by its object name.
    QCOMPARE(answerer.Boxes().at(0).ObjectName, QStringLiteral("KVErrorDialog"));
    QCOMPARE(answerer.Boxes().at(1).Text, QStringLiteral("Mentetlen változtatások vannak. Mented őket kilépés előtt?"));
    QVERIFY(window->isVisible());
    QVERIFY(window->windowTitle().endsWith(QLatin1Char('*')));
}

void TestKVFormMain::failedLoadAsksBeforeWritingOverTheFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("written");
    for (const char *action : {"KVASave", "KVAStartGame", "KVAStartGameWindowed"})
        QTest::addRow("%s, Enter", action) << QString::fromLatin1(action) << QStringLiteral("<Return>") << false;
    QTest::newRow("KVASave, Nem") << QStringLiteral("KVASave") << QStringLiteral("Nem") << false;
    // Only "Igen" writes over the file.
    QTest::newRow("KVASave, Igen") << QStringLiteral("KVASave") << QStringLiteral("Igen") << true;
}

void TestKVFormMain::failedLoadAsksBeforeWritingOverTheFile()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(bool, written);
    // The double comma makes the file unreadable.
    const QByteArray broken = "{\"modname\" : \"M\",, \"hats\" : [\"s\"]}";
    WriteFile(TKVFormMain::DocumentFileName, broken);
    // "OK" to the load message, "Nem" to the offer to open the file's text.
    const auto window = OpenMainWindow({QStringLiteral("OK"), QStringLiteral("Nem")});

    // The answer to the question, then "OK" for the notice naming the old file.
    DialogAnswerer answerer({answer, QStringLiteral("OK")});
    window->ExecuteAction(NamedAction(*window, action.toLatin1().constData()));
    QVERIFY(!answerer.Boxes().isEmpty());
    const auto &box = answerer.Boxes().first();
    QCOMPARE(box.Text, QStringLiteral("A %1 nem olvasható be. Felülírod egy üres dokumentummal?")
                           .arg(QDir::toNativeSeparators(QStringLiteral("data/stuff.json"))));
    QCOMPARE(box.Buttons, (QStringList{QStringLiteral("Igen"), QStringLiteral("Nem")}));
    QCOMPARE(box.Default, QStringLiteral("Nem"));
    // In no row does the game start, not even from the start actions.
    QVERIFY(!GameRunning(*window));
    if (!written) {
        QCOMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), broken);
        QVERIFY(!QFile::exists(TKVFormMain::UnreadableBackupFileName));
        return;
    }
    // Written over, the old file is where the message says.
    QCOMPARE(answerer.Boxes().size(), 2);
    // The notice names the backup, data/stuff.json.bak, with the platform's separators.
    QCOMPARE(answerer.Boxes().at(1).Text,
             QStringLiteral("A régi fájl: ") + QDir::toNativeSeparators(QStringLiteral("data/stuff.json.bak")));
    QCOMPARE(FileBytes(TKVFormMain::UnreadableBackupFileName), broken);
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), EmptySections);
    // It is the user's file now: the next save asks nothing.
    DialogAnswerer again({});
    window->ExecuteAction(NamedAction(*window, "KVASave"));
    QVERIFY(again.Boxes().isEmpty());
}

void TestKVFormMain::startButtonsTakeNoKeyboardFocus()
{
    const auto window = OpenMainWindow({QStringLiteral("OK")});
    // The two start buttons of the menu bar's corner.
    const auto buttons = window->menuBar()->cornerWidget(Qt::TopRightCorner)->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 2);
    // The walk starts from the tree.
    TreeViewOf(*window)->setFocus();
    // Round the whole Tab chain and more: it never stops on a start button,
    // where Space would start the game.
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The cast is only for comparing the pointer with the listed buttons; the focus widget's
        // name is printed on failure.
        QVERIFY2(!buttons.contains(static_cast<QToolButton *>(QApplication::focusWidget())),
                 qPrintable(QApplication::focusWidget()->objectName()));
    }
    // No game was started during the walk.
    QVERIFY(!GameRunning(*window));
}

void TestKVFormMain::enabledRulesFollowTheSelection_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("canAdd");
    QTest::addColumn<bool>("canRemove");
    // With no selection, neither add nor remove is enabled.
    QTest::newRow("nothing selected") << QString() << false << false;
    QTest::newRow("game") << QStringLiteral("Játék") << false << false;
    QTest::newRow("cameras") << QStringLiteral("Kamerák") << true << false;
    QTest::newRow("camera") << QStringLiteral("Kamerák/0") << true << true;
    QTest::newRow("vehicles") << QStringLiteral("Járművek") << false << false;
    // Vehicles and their parts can be neither added nor removed.
    QTest::newRow("vehicle") << QStringLiteral("Járművek/0") << false << false;
    QTest::newRow("wheels") << QStringLiteral("Járművek/0/0") << false << false;
    QTest::newRow("hat") << QStringLiteral("Fejfedők/0") << true << true;
    QTest::newRow("light") << QStringLiteral("Fény") << false << false;
    QTest::newRow("map") << QStringLiteral("Térkép") << false << false;
    // A section can have items added, but a section cannot be removed itself.
    QTest::newRow("buildings") << QStringLiteral("Épületek") << true << false;
    QTest::newRow("building") << QStringLiteral("Épületek/0") << true << true;
    QTest::newRow("teleport") << QStringLiteral("Teleportok/0") << true << true;
    QTest::newRow("terrain modifier") << QStringLiteral("Talajmódosítók/0") << true << true;
}

void TestKVFormMain::enabledRulesFollowTheSelection()
{
    QFETCH(QString, node);
    QFETCH(bool, canAdd);
    QFETCH(bool, canRemove);
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    // An empty node path gives a null item, which clears the tree's current item.
    QTreeWidgetItem *item = node.isEmpty() ? nullptr : TreeNode(*window, node);
    // A wrong node path fails here, before the selection.
    QVERIFY(node.isEmpty() || item);
    TreeViewOf(*window)->setCurrentItem(item);
    // The enabled states follow once the application is idle.
    QTRY_COMPARE(NamedAction(*window, "KVAAddItem")->isEnabled(), canAdd);
    QTRY_COMPARE(NamedAction(*window, "KVARemoveItem")->isEnabled(), canRemove);
}

void TestKVFormMain::seedChoosesTheClassicPicture_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<bool>("classic");
    // A missing seed picks the classic picture.
    QTest::newRow("absent") << QByteArray() << true;
    QTest::newRow("25") << QByteArray("25") << true;
    // 24.6 and 25.4 both round to 25, which picks the classic picture.
    QTest::newRow("24.6") << QByteArray("24.6") << true;
    QTest::newRow("25.4") << QByteArray("25.4") << true;
    // Rounding to even: 24.5 goes down to 24 and 25.5 up to 26, so neither picks it.
    QTest::newRow("24.5 rounds to 24") << QByteArray("24.5") << false;
    QTest::newRow("25.5 rounds to 26") << QByteArray("25.5") << false;
    QTest::newRow("0") << QByteArray("0") << false;
}

void TestKVFormMain::seedChoosesTheClassicPicture()
{
    QFETCH(QByteArray, seed);
    QFETCH(bool, classic);
    // A document with the given random_seed, or "{}" when the row has none.
    WriteFile(TKVFormMain::DocumentFileName, seed.isEmpty() ? "{}" : "{\"random_seed\" : " + seed + "}");
    const auto window = OpenMainWindow();
    // The classic picture is known by its 4 × 4 size and ClassicStandInColor at (0, 0).
    const bool showsClassic =
        MapImageOf(*window).size() == QSize(4, 4) && MapImageOf(*window).pixelColor(0, 0) == ClassicStandInColor;
    QCOMPARE(showsClassic, classic);
}

void TestKVFormMain::unreadableClassicPictureIsGenerated()
{
    // A file in the picture's place that cannot be read as a picture.
    WriteFile(ClassicMapFileName, "not a picture");
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    const auto window = OpenMainWindow();
    // The preview is generated instead, and the load goes on.
    QCOMPARE(MapImageOf(*window).size(), QSize(410, 410));
    QVERIFY(SectionNode(*window, TItemKind::BuildingsRoot)->childCount() > 0);
}

void TestKVFormMain::wrongSectionTypeReachesTheErrorDialog()
{
    // The hats are of the right type; the buildings are an array, where an object is read.
    WriteFile(TKVFormMain::DocumentFileName, "{\"hats\" : [\"sapka\"], \"buildings\" : [1]}");
    DialogAnswerer answerer({QStringLiteral("OK")});
    const auto window = std::make_unique<TKVFormMain>();
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().ObjectName, QStringLiteral("KVErrorDialog"));
    // The error dialog shows the text "Invalid type cast".
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Invalid type cast"));
    // The sections of the right type still show their items.
    QCOMPARE(Captions(SectionNode(*window, TItemKind::HatsRoot)), QStringList{QStringLiteral("sapka")});
    // Still one box: nothing after the load tells of the error again.
    QCOMPARE(answerer.Boxes().size(), 1);
    // The window stays enabled after the error.
    QVERIFY(window->isEnabled());
}

// One value the map cannot draw by is named once, in the user's words; the
// map still draws every item, and an edit elsewhere tells of it no more.
void TestKVFormMain::aWrongTypedMapNumberIsNamedOnceAndTheMapStays()
{
    // The first terrain modifier's radius is text; the second one's is a number.
    WriteDataFile(R"({"terrain_modifiers" : [{"name" : "Kráter", "radius" : "hatvan"}, {"x" : 50, "radius" : 5}],)"
                  R"( "buildings" : {"B" : {"position" : [{"x" : 9, "z" : 9}]}}})");
    DialogAnswerer answerer({QStringLiteral("OK")});
    const auto window = std::make_unique<TKVFormMain>();
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().ObjectName, QStringLiteral("KVErrorDialog"));
    // The message names the section, the item's name, the field and its value.
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Talajmódosítók › Kráter: a „radius” nem szám („hatvan”)."));
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    ClickNode(*window, QStringLiteral("Épületek/0"));
    // Insert on a selected building adds one more: two buildings, and no further box.
    QTest::keyClick(TreeViewOf(*window), Qt::Key_Insert);
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(GetObj(RootOf(*window), "buildings", false)->Count(), 2);
}

void TestKVFormMain::saveFailureReachesTheErrorDialog()
{
    WriteFile(TKVFormMain::DocumentFileName, "{}");
    const auto window = OpenMainWindow();
    // A folder where the file should be: the save cannot replace it.
    QVERIFY(QFile::remove(TKVFormMain::DocumentFileName));
    QVERIFY(QDir().mkpath(TKVFormMain::DocumentFileName));
    DialogAnswerer answerer({QStringLiteral("OK")});
    NamedAction(*window, "KVASave")->trigger();
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Nem hozható létre a %1: ez egy mappa.")
                                                .arg(QDir::toNativeSeparators(QStringLiteral("data/stuff.json"))));
    // A failed save leaves the window open.
    QVERIFY(window->isVisible());
}

// The system ends a program that writes past the limit, unless it ignores the
// signal: then the save fails as on a full disk.
void TestKVFormMain::saveBeyondTheFileSizeLimitKeepsTheEdits()
{
#ifndef SAVE_BEYOND_LIMIT_PATH
    QSKIP("Windows has no file size limit");
#else
    // The save runs in a separate program, in the current folder, so that writing past the limit
    // cannot end the test itself.
    QProcess editor;
    editor.setWorkingDirectory(QDir::currentPath());
    editor.start(QStringLiteral(SAVE_BEYOND_LIMIT_PATH), QStringList());
    // Up to 30 seconds for the program to end.
    QVERIFY(editor.waitForFinished(30000));
    // A normal exit: no signal ended the program.
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.readAllStandardOutput(),
             QByteArray("Unable to write file \"stuff.json\": File too large\nunsaved\n"));
    // Nothing is left behind: no stuff.json, and no hidden .stuff.json.* file either.
    QVERIFY(!QFile::exists(QStringLiteral("stuff.json")));
    QCOMPARE(QDir().entryList(QStringList{QStringLiteral(".stuff.json.*")}, QDir::Files | QDir::Hidden), QStringList());
#endif
}

void TestKVFormMain::pointerReadout_data()
{
    // Pixels right and down of the map's centre.
    QTest::addColumn<QPoint>("offset"); // from the centre of the map, in pixels
    QTest::addColumn<QString>("caption");
    // At zoom 0.3 a pixel is 1/0.3 world units; x grows upwards, z to the left.
    QTest::newRow("on the mill") << QPoint(-30, -15) << QStringLiteral("Malom");
    // (-33, 1) maps to about z = 110, x = -3.33: off the mill's point, but still counted as near
    // it.
    QTest::newRow("near the mill") << QPoint(-33, 1) << QStringLiteral("Malom");
    // (60, 45) maps to z = -200, x = -150: no item there, so no caption.
    QTest::newRow("in the open") << QPoint(60, 45) << QString();
}

void TestKVFormMain::pointerReadout()
{
    QFETCH(QPoint, offset);
    QFETCH(QString, caption);
    // The numbers keep their '.' where the locale writes a comma.
    const QLocale locale;
    const auto restore = qScopeGuard([&locale] { QLocale::setDefault(locale); });
    // Hungarian writes a decimal comma; QString::number, used for the expected text, always writes
    // a '.'.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    WriteFile(TKVFormMain::DocumentFileName,
              "{\"buildings\" : {\"Malom\" : {\"position\" : [{\"x\" : 50, \"y\" : 0, \"z\" : 100}]}}}");
    const auto window = OpenMainWindow();
    TKVMapControl *map = MapOf(*window);
    auto *readout = window->findChild<QLabel *>(QStringLiteral("PointerStatus"));
    QVERIFY(readout);
    QVERIFY(readout->isVisible());
    // The centre is taken with integer halves, as the map's centre pixel.
    const QPoint pos = QPoint(map->width() / 2, map->height() / 2) + offset;
    QTest::mouseMove(map, pos);
    // The world point under the pixel, at zoom 0.3 about world (0, 0).
    const double z = -(pos.x() - map->width() / 2.0) / 0.3;
    const double x = -(pos.y() - map->height() / 2.0) / 0.3;
    // Two decimals each, three spaces between the parts; the caption follows only when there is
    // one.
    QString status = QStringLiteral("x: %1   z: %2").arg(QString::number(x, 'f', 2), QString::number(z, 'f', 2));
    if (!caption.isEmpty())
        status += QStringLiteral("   ") + caption;
    QCOMPARE(readout->text(), status);
    // The map's tooltip is the caption alone, or empty out in the open.
    QCOMPARE(map->toolTip(), caption);

    QEvent leave(QEvent::Leave);
    // Once the pointer leaves, the readout and the tooltip are both emptied.
    QApplication::sendEvent(map, &leave);
    QCOMPARE(readout->text(), QString());
    QCOMPARE(map->toolTip(), QString());
}

QTEST_MAIN(TestKVFormMain)
#include "tst_kvformmain.moc"
