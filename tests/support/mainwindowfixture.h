// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialoganswerer.h"
#include "gamefolder.h"
#include "jsontestutil.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/map/mapseed.h"
#include "kvcore/map/terrainpicture.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/kvformsynedit.h"
#include "kvgui/app/kvitemtree.h"
#include "kvgui/app/kvtreefilter.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/coords/kvformcoords.h"
#include "kvgui/lint/kvformcheck.h"
#include "kvgui/map/kvmapcontrol.h"
#include "kvgui/properties/kvpropertypanel.h"
#include "namedchild.h"

#include <QImage>
#include <QTest>

#include <memory>

// The main window's parts, found by their names as the window gives them.
inline TKVDocument &DocumentOf(const QObject &window)
{
    return *NamedChild<TKVDocument>(window, "KVDocument");
}

inline TJSONObject *RootOf(const QObject &window)
{
    return DocumentOf(window).Root();
}

inline TKVTreeView *TreeViewOf(const QObject &window)
{
    return NamedChild<TKVTreeView>(window, "KVTreeView");
}

inline TKVItemTree *ItemTreeOf(const QObject &window)
{
    return NamedChild<TKVItemTree>(window, "KVItemTree");
}

inline TTreeNodeJSON *SelectedNodeOf(const QObject &window)
{
    return static_cast<TTreeNodeJSON *>(TreeViewOf(window)->currentItem());
}

inline TKVTreeFilter *TreeFilterOf(const QObject &window)
{
    return NamedChild<TKVTreeFilter>(window, "KVTreeFilter");
}

inline TKVMapControl *MapOf(const QObject &window)
{
    return NamedChild<TKVMapControl>(window, "MapControl");
}

inline const QImage &MapImageOf(const QObject &window)
{
    return NamedChild<TTerrainPicture>(window, "KVTerrainPicture")->Picture();
}

inline TKVPropertyPanel *PanelOf(const QObject &window)
{
    return NamedChild<TKVPropertyPanel>(window, "KVPropertyPanel");
}

// Whether a game started from the window runs, as the window shows it: the
// start entries are offered only while none does.
inline bool GameRunning(TKVFormMain &window)
{
    window.UpdateActions();
    return !NamedAction(window, "KVAStartGame")->isEnabled();
}

// The tool windows while they are open, else nullptr.
inline TKVFormCoords *CoordsFormOf(const QObject &window)
{
    return window.findChild<TKVFormCoords *>(QStringLiteral("KVFormCoords"));
}

inline TKVFormCheck *CheckFormOf(const QObject &window)
{
    return window.findChild<TKVFormCheck *>(QStringLiteral("KVFormCheck"));
}

inline TKVFormSynEdit *SynEditFormOf(const QObject &window)
{
    return window.findChild<TKVFormSynEdit *>(QStringLiteral("KVFormSynEdit"));
}

// The sample game folder's data file, as the game keeps it.
inline QByteArray DemoDocument()
{
    return FileBytes(QStringLiteral(KV_DEMO_DIR "/data/stuff.json"));
}

// The colour of the tiny picture that stands in for the ready-made terrain.
inline const QColor ClassicStandInColor(10, 120, 30);

// A tiny picture standing in for the ready-made terrain: a window opened on
// the classic seed shows it instead of generating a terrain.
inline void WriteClassicPicture()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(ClassicStandInColor);
    if (!QDir().mkpath(QFileInfo(ClassicMapFileName).path()) || !image.save(ClassicMapFileName))
        qFatal("cannot write the classic picture");
}

// A game folder as the editor finds it, with its ready-made picture, so that
// a window opened in it is quick to make unless a test is about the terrain.
class TEditorGameFolder : public TGameFolder
{
public:
    TEditorGameFolder() { WriteClassicPicture(); }
};

// Writes the game's data file from UTF-8 JSON text, stored in the ANSI code
// page as the game keeps it.
inline void WriteDataFile(const QByteArray &json)
{
    ParsedObject(json)->SaveToFile(TKVFormMain::DocumentFileName, TJSONEncoding::AnsiCodePage);
}

// The data file's bytes for UTF-8 JSON text, as WriteDataFile stores them.
inline QByteArray AnsiDataFile(const QByteArray &json)
{
    return Written(*ParsedObject(json), TJSONEncoding::AnsiCodePage);
}

// A node of the main window's tree by its caption, then child indexes:
// "Épületek/0" is the first building. nullptr when there is no such node.
inline QTreeWidgetItem *TreeNode(const TKVFormMain &window, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    const auto found = TreeViewOf(window)->findItems(parts.first(), Qt::MatchExactly | Qt::MatchRecursive);
    QTreeWidgetItem *item = found.size() == 1 ? found.first() : nullptr;
    for (const QString &index : parts.mid(1)) {
        // A section on the way has its items made, as opening it would make them.
        if (item)
            ItemTreeOf(window)->FillSection(static_cast<TTreeNodeJSON *>(item)->Kind());
        item = item ? item->child(index.toInt()) : nullptr;
    }
    return item;
}

// Every node open, as a user who opened each one sees the tree. A view's own
// "expand all" opens nodes without telling the tree, so sections would show
// no items.
inline void OpenWholeTree(const QObject &window)
{
    ItemTreeOf(window)->FillAllSections();
    TreeViewOf(window)->expandAll();
}

// A section's node with its items, as opening it would make them; it stays
// as open or closed as it is.
inline TTreeNodeJSON *SectionNode(const QObject &window, TItemKind section)
{
    ItemTreeOf(window)->FillSection(section);
    return ItemTreeOf(window)->FixedNode(section);
}

// The same, known by its caption.
inline TTreeNodeJSON *SectionNode(const TKVFormMain &window, const QString &caption)
{
    auto *node = static_cast<TTreeNodeJSON *>(TreeNode(window, caption));
    return node ? SectionNode(window, node->Kind()) : nullptr;
}

// Clicks a node of the tree as a user would, with Ctrl or Shift held to
// select several; the tree scrolls to it first.
inline void ClickNode(const TKVFormMain &window, const QString &path, Qt::KeyboardModifiers modifiers = {})
{
    QTreeWidgetItem *node = TreeNode(window, path);
    if (!node)
        qFatal("no tree node %s", qPrintable(path));
    TKVTreeView *tree = TreeViewOf(window);
    tree->setFocus();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualItemRect(node).center());
}

// The captions of a node's children, in the tree's order.
inline QStringList Captions(const QTreeWidgetItem *parent)
{
    QStringList captions;
    for (int i = 0; i < parent->childCount(); ++i)
        captions.append(parent->child(i)->text(0));
    return captions;
}

// Opens the main window on the working folder, answering the dialogs that
// loading shows, and waits until the window is active.
inline std::unique_ptr<TKVFormMain> OpenMainWindow(const QStringList &answers = {})
{
    DialogAnswerer answerer(answers);
    auto window = std::make_unique<TKVFormMain>();
    window->show();
    window->activateWindow();
    // A helper cannot QVERIFY, but it can fail the test that called it.
    if (!QTest::qWaitForWindowActive(window.get()))
        QTest::qFail("the window did not become active", __FILE__, __LINE__);
    if (!answerer.AllAnswered())
        QTest::qFail("not every expected dialog was shown", __FILE__, __LINE__);
    return window;
}

// The game folder and the main window a GUI test works in. A suite keeps one
// as a member and reaches the window through it as through a pointer; init()
// opens it, cleanup() closes it. The folder, with the user's settings and
// data in it, stays until Close(): a test can let the window go and open
// another on what the first one left.
class TMainWindowFixture
{
public:
    TMainWindowFixture() = default;
    TMainWindowFixture(const TMainWindowFixture &) = delete;
    TMainWindowFixture &operator=(const TMainWindowFixture &) = delete;
    ~TMainWindowFixture() { Close(); }

    // A window on a data file of these bytes, in place of the one open; the
    // game folder is made when there is none. The answers go to the dialogs
    // that loading shows.
    void Open(const QByteArray &dataFile, const QStringList &answers = {})
    {
        m_window.reset();
        if (!m_folder)
            m_folder = std::make_unique<TEditorGameFolder>();
        WriteFile(TKVFormMain::DocumentFileName, dataFile);
        m_window = OpenMainWindow(answers);
    }

    // A new window on what the game folder holds now, in place of the one open.
    void Reopen(const QStringList &answers = {})
    {
        if (!m_folder)
            qFatal("no game folder to open a window in");
        m_window.reset();
        m_window = OpenMainWindow(answers);
    }

    // The window goes without asking anything, as when its process ends;
    // the folder stays.
    void DropWindow() { m_window.reset(); }

    // The window, then its folder.
    void Close()
    {
        m_window.reset();
        m_folder.reset();
    }

    TKVFormMain &operator*() const { return *m_window; }
    TKVFormMain *operator->() const { return m_window.get(); }
    TKVFormMain *get() const { return m_window.get(); }
    explicit operator bool() const { return m_window != nullptr; }

private:
    std::unique_ptr<TEditorGameFolder> m_folder;
    std::unique_ptr<TKVFormMain> m_window;
};
