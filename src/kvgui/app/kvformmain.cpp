// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvformmain.h"

#include "kvcore/app/gamefolders.h"
#include "kvcore/app/usersettings.h"
#include "kvcore/app/weblinks.h"
#include "kvcore/coords/applycoordinate.h"
#include "kvcore/document/itembatch.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/itemmappoint.h"
#include "kvcore/map/terrainpicture.h"
#include "kvcore/recovery/recoveryjournal.h"
#include "kvgui/app/kvdiskchangebar.h"
#include "kvgui/app/kvformabout.h"
#include "kvgui/app/kvformsynedit.h"
#include "kvgui/app/kvgamefolderchoice.h"
#include "kvgui/app/kvitemtree.h"
#include "kvgui/app/kvmenubarstyle.h"
#include "kvgui/app/kvrecoveryquestion.h"
#include "kvgui/app/kvrememberedplace.h"
#include "kvgui/app/kvsharedfolderbar.h"
#include "kvgui/app/kvstepprogress.h"
#include "kvgui/app/kvtreefilter.h"
#include "kvgui/app/kvwindowlayout.h"
#include "kvgui/app/largepaste.h"
#include "kvgui/common/kverrordialog.h"
#include "kvgui/common/kvicons.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/common/messagedlgcustom.h"
#include "kvgui/coords/kvformcoords.h"
#include "kvgui/lint/kvformcheck.h"
#include "kvgui/map/kvmapcontrol.h"
#include "kvgui/map/mapinteraction.h"
#include "kvgui/modpacker/kvmodpackercommand.h"
#include "kvgui/properties/kvpropertypanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSessionManager>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Caps the tree column and the property column, so extra width goes to the map; see the stretch
// factor set in CreateLayout.
constexpr int SideMaximumWidth = 300;
constexpr int SplitterWidth = 5;
// Long enough to be read; the pointer's position shows again afterwards.
constexpr int ToolStatusMs = 15000;
// Base texts for the Undo and Redo entries; StepCaption adds the step's name, and '&' marks the
// mnemonic letter.
const QString UndoCaption = QStringLiteral("&Visszavonás");
const QString RedoCaption = QStringLiteral("&Mégis");
// The undo step's name for a cut, so the Undo entry names it as a cut and not as a plain removal.
const QString CutStep = QStringLiteral("Kivágás");

// Icon index of rows that show no icon.
constexpr int NoIcon = -1;
const QString QuitQuestion = QStringLiteral("Tényleg ki szeretnél lépni?");
const QString UnsavedQuitQuestion = QStringLiteral("Mentetlen változtatások vannak. Mented őket kilépés előtt?");
const QString UnsavedOpenQuestion =
    QStringLiteral("Mentetlen változtatások vannak. Mented őket a másik mappa megnyitása előtt?");
const QString ChangedOnDiskQuestion = QStringLiteral("A fájl megváltozott a lemezen. Felülírod?");
const QString OpenUnreadQuestion = QStringLiteral("Megnyitod a fájl szövegét a Forrás ablakban?");

// " (12. sor, 5. oszlop)" after a load message, where the reader stopped.
QString PlaceText(const std::optional<TTextPlace> &place)
{
    // Empty when the reader gave no place, so the message ends at the failure text.
    return place ? QStringLiteral(" (%1. sor, %2. oszlop)").arg(place->Line).arg(place->Column) : QString();
}

// "Visszavonás: Elem törlése" names the step an entry would take back.
QString StepCaption(const QString &caption, const QString &step)
{
    // An empty step name, such as when the stack has nothing more to undo, leaves the bare
    // caption.
    return step.isEmpty() ? caption : caption + QStringLiteral(": ") + step;
}

} // namespace

// One row per command: what the menus show and what runs it.
struct TKVFormMain::ActionRow
{
    // Where CreateActions stores the action it builds, so that one table creates, wires and
    // refreshes every command.
    QAction *TKVFormMain::*Field;
    const char *Name;
    const char *Caption;
    // Tooltip text; an empty string sets none.
    const char *Hint;
    // One or more key sequences separated by "; ", read by QKeySequence::listFromString: "Ctrl+Y;
    // Ctrl+Shift+Z" gives Redo two keys.
    const char *Shortcut;
    // Index into the menu icon set, or NoIcon.
    int Icon;
    // Stored on the action as its "category" property.
    const char *Category;
    // Runs the command once the Update check, if there is one, has passed.
    void (TKVFormMain::*Execute)();
    // nullptr: always enabled.
    bool (TKVFormMain::*Update)() const;
    bool Disabled; // created disabled, and nothing enables it
};

// Rows can share an Update: duplicate, cut and copy use the remove check, so all four are enabled
// for the same selections.
const TKVFormMain::ActionRow TKVFormMain::ActionRows[] = {
    {&TKVFormMain::KVAOpenFolder, "KVAOpenFolder", "Játékmappa &megnyitása…", "", "Ctrl+O", NoIcon, "",
     &TKVFormMain::KVAOpenFolderExecute, nullptr, false},
    {&TKVFormMain::KVASave, "KVASave", "Menté&s", "Save", "Ctrl+S", 0, "", &TKVFormMain::KVASaveExecute, nullptr,
     false},
    {&TKVFormMain::KVAReload, "KVAReload", "Új&ratöltés", "", "Ctrl+R", 1, "", &TKVFormMain::KVAReloadExecute, nullptr,
     false},
    {&TKVFormMain::KVAClose, "KVAClose", "&Kilépés", "", "Ctrl+Q", 11, "", &TKVFormMain::KVACloseExecute, nullptr,
     false},
    {&TKVFormMain::KVAUndo, "KVAUndo", "&Visszavonás", "", "Ctrl+Z", 13, "", &TKVFormMain::KVAUndoExecute,
     &TKVFormMain::KVAUndoUpdate, false},
    {&TKVFormMain::KVARedo, "KVARedo", "&Mégis", "", "Ctrl+Y; Ctrl+Shift+Z", 14, "", &TKVFormMain::KVARedoExecute,
     &TKVFormMain::KVARedoUpdate, false},
    {&TKVFormMain::KVAFind, "KVAFind", "Ke&resés", "", "Ctrl+F", 16, "", &TKVFormMain::KVAFindExecute, nullptr, false},
    {&TKVFormMain::KVAShowOnMap, "KVAShowOnMap", "&Megjelenítés a térképen", "", "", 2, "",
     &TKVFormMain::KVAShowOnMapExecute, &TKVFormMain::KVAShowOnMapUpdate, false},
    {&TKVFormMain::KVAAddItem, "KVAAddItem", "Elem &hozzáadása", "", "", 0, "", &TKVFormMain::KVAAddItemExecute,
     &TKVFormMain::KVAAddItemUpdate, false},
    {&TKVFormMain::KVARemoveItem, "KVARemoveItem", "Elem &törlése", "", "", 1, "", &TKVFormMain::KVARemoveItemExecute,
     &TKVFormMain::KVARemoveItemUpdate, false},
    // The items that can be removed are the ones that can be copied: the
    // others (vehicles, their parts) are a fixed set the game expects.
    {&TKVFormMain::KVADuplicateItem, "KVADuplicateItem", "Elem me&gkettőzése", "", "Ctrl+D", NoIcon, "",
     &TKVFormMain::KVADuplicateItemExecute, &TKVFormMain::KVARemoveItemUpdate, false},
    {&TKVFormMain::KVACutItems, "KVACutItems", "&Kivágás", "", "Ctrl+X", NoIcon, "", &TKVFormMain::KVACutItemsExecute,
     &TKVFormMain::KVARemoveItemUpdate, false},
    {&TKVFormMain::KVACopyItems, "KVACopyItems", "Má&solás", "", "Ctrl+C", NoIcon, "",
     &TKVFormMain::KVACopyItemsExecute, &TKVFormMain::KVARemoveItemUpdate, false},
    {&TKVFormMain::KVAPasteItems, "KVAPasteItems", "&Beillesztés", "", "Ctrl+V", NoIcon, "",
     &TKVFormMain::KVAPasteItemsExecute, nullptr, false},
    {&TKVFormMain::KVASynEdit, "KVASynEdit", "Forrá&s szerkesztése", "", "Ctrl+U", 2, "",
     &TKVFormMain::KVASynEditExecute, &TKVFormMain::KVASynEditUpdate, false},
    {&TKVFormMain::KVACoords, "KVACoords", "&Koordináták", "", "", 4, "", &TKVFormMain::KVACoordsExecute,
     &TKVFormMain::KVACoordsUpdate, false},
    {&TKVFormMain::KVAModPacker, "KVAModPacker", "&Mod csomagoló", "", "", 3, "", &TKVFormMain::KVAModPackerExecute,
     nullptr, false},
    {&TKVFormMain::KVACheck, "KVACheck", "&Ellenőrzés", "", "", 15, "", &TKVFormMain::KVACheckExecute, nullptr, false},
    {&TKVFormMain::KVAStartGame, "KVAStartGame", "Játék &indítása", "Játék indítása", "F5", 5, "",
     &TKVFormMain::KVAStartGameExecute, &TKVFormMain::KVAStartGameUpdate, false},
    {&TKVFormMain::KVAStartGameWindowed, "KVAStartGameWindowed", "Játék indítása a&blakban", "Játék indítása ablakban",
     "Shift+F5", 6, "", &TKVFormMain::KVAStartGameWindowedExecute, &TKVFormMain::KVAStartGameUpdate, false},
    {&TKVFormMain::KVAShowModHelp, "KVAShowModHelp", "&Leírás a modok készítéséhez", "", "", 7, "Help",
     &TKVFormMain::KVAShowModHelpExecute, nullptr, true},
    {&TKVFormMain::KVAShowMods, "KVAShowMods", "&Modok letöltése", "", "", 8, "Help", &TKVFormMain::KVAShowModsExecute,
     nullptr, true},
    {&TKVFormMain::KVAShowKarvelinPage, "KVAShowKarvelinPage", "Karvelin &weboldala", "", "", 8, "Help",
     &TKVFormMain::KVAShowKarvelinPageExecute, nullptr, true},
    {&TKVFormMain::KVAShowKarvelinForum, "KVAShowKarvelinForum", "Karvelin &fóruma", "", "", 8, "Help",
     &TKVFormMain::KVAShowKarvelinForumExecute, nullptr, false},
    {&TKVFormMain::KVAShowAbout, "KVAShowAbout", "A Karvelin &névjegye", "", "", 12, "Help",
     &TKVFormMain::KVAShowAboutExecute, nullptr, false},
    {&TKVFormMain::KVADefaultLayout, "KVADefaultLayout", "&Alapértelmezett elrendezés", "", "", NoIcon, "",
     &TKVFormMain::KVADefaultLayoutExecute, nullptr, false},
};

// The order of steps matters: the actions exist before the menus and WireDocument use them, and
// the widgets exist before the menus attach to the tree and OrderTabs links them.
TKVFormMain::TKVFormMain(QWidget *parent)
    : QMainWindow(parent)
    , m_document(new TKVDocument(this))
    , m_terrainPicture(new TTerrainPicture(*m_document, this))
{
    m_document->setObjectName(QStringLiteral("KVDocument"));
    m_terrainPicture->setObjectName(QStringLiteral("KVTerrainPicture"));
    CreateActions();
    CreateLayout();
    CreateMenus();
    OrderTabs();
    WireDocument();
    UpdateTitle();

    // The working folder may have been set from the command line before the window was built.
    RememberGameFolder(QDir::currentPath());
    // A selection the views cannot show fails as an edit would.
    RunAction([this] { LoadDocument(DocumentFileName); });
    // The journal is started after the load, so it and the recovery question see the document as
    // just read from the folder.
    RunAction([this] { StartRecovery(); });
    // The session manager's request to save data reaches SessionEnds.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TKVFormMain::SessionEnds);
    m_layout = std::make_unique<TKVWindowLayout>(*this, *m_splitter, *m_mapControl, *m_itemTree,
                                                 [this](const TMapLayers &layers) { ShowMapLayers(layers); });
    RunAction([this] {
        m_layout->SetDefault();
        // The default is set first and Restore is applied on top of it.
        m_layout->Restore();
    });
    // The keys of the menus work from the start: the filter box would take
    // Ctrl+U and the others for its own line.
    m_treeView->setFocus();

    // The start entries come back when the game ends.
    connect(&m_gameProcess, &TGameProcess::Ended, this, &TKVFormMain::UpdateActions);
    // The first enabled states, once the document and the journal are in place.
    UpdateActions();
}

TKVFormMain::~TKVFormMain()
{
    // The tool window saves its store as it goes.
    delete m_coordsForm;
    // Nodes and editors point into the document: they go before it does,
    // and nothing listens to it any more while it goes.
    m_document->disconnect();
    // The undo stack's signals reach UpdateTitle and UpdateActions, which would read a document
    // being deleted.
    m_document->UndoStack()->disconnect();
    // Tree nodes are dropped before the document they point into.
    m_treeView->clear();
    delete m_document;
}

void TKVFormMain::WireDocument()
{
    // The selection decides which commands apply, so each change refreshes the enabled states.
    m_document->ConnectView(&TKVDocument::SelectionChanged, this, &TKVFormMain::UpdateActions);

    QUndoStack *stack = m_document->UndoStack();
    // The clean state of the undo stack decides the title's trailing '*'.
    connect(stack, &QUndoStack::cleanChanged, this, &TKVFormMain::UpdateTitle);
    connect(stack, &QUndoStack::canUndoChanged, this, &TKVFormMain::UpdateActions);
    connect(stack, &QUndoStack::canRedoChanged, this, &TKVFormMain::UpdateActions);
    connect(stack, &QUndoStack::undoTextChanged, KVAUndo,
            [this](const QString &step) { KVAUndo->setText(StepCaption(UndoCaption, step)); });
    connect(stack, &QUndoStack::redoTextChanged, KVARedo,
            [this](const QString &step) { KVARedo->setText(StepCaption(RedoCaption, step)); });
}

// For a folder C:/Games/Foo with unsaved changes the title ends " – Foo*"; at a drive's root it
// shows the native path, such as "C:\".
void TKVFormMain::UpdateTitle()
{
    // The folder tells two copies apart; a drive's root has no name of its own.
    const QDir folder = QDir::current();
    const QString name = folder.isRoot() ? QDir::toNativeSeparators(folder.path()) : folder.dirName();
    const QString title = Caption + QStringLiteral(" – ") + name;
    setWindowTitle(m_document->IsModified() ? title + QLatin1Char('*') : title);
}

void TKVFormMain::KVAOpenFolderExecute()
{
    // Nothing is opened when the choice is cancelled.
    if (const std::optional<QString> folder = AskGameFolder(this))
        OpenGameFolder(*folder);
}

// Rebuilt each time the submenu is about to show, so it follows both the remembered list and the
// folder that is open now.
void TKVFormMain::FillRecentFolders()
{
    m_recentMenu->clear();
    const QStringList folders = RecentGameFolders();
    const QString current = QDir::current().absolutePath();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString folder = folders[i];
        QString shown = QDir::toNativeSeparators(folder);
        // A '&' in a path would otherwise become a mnemonic and vanish: "R&D" is shown as written.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Numbered from 1, each number also serving as the entry's mnemonic: "&1 …", "&2 …".
        QAction *entry = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        entry->setCheckable(true);
        entry->setChecked(folder == current);
        connect(entry, &QAction::triggered, this, [this, folder, entry] {
            // Triggering a checkable entry toggles its mark, so the mark is put back to match the
            // open folder before the open is tried; the menu is rebuilt the next time it shows.
            entry->setChecked(folder == QDir::current().absolutePath());
            RunAction([this, folder] { OpenGameFolder(folder); });
        });
    }
    // A disabled placeholder, so an empty submenu still shows something.
    if (folders.isEmpty())
        m_recentMenu->addAction(QStringLiteral("(nincs)"))->setEnabled(false);
}

// DocumentFileName is read against the working folder, so the old document must be saved before
// the folder changes. The candidate folder is checked first, so a wrong choice asks no save
// question.
void TKVFormMain::OpenGameFolder(const QString &folder)
{
    if (!IsGameFolder(folder)) {
        ShowMessage(this, NotAGameFolderMessage.arg(QDir::toNativeSeparators(DocumentFileName)));
        return;
    }
    // SaveBeforeQuit is false when the user cancels or declines an overwrite; the folder then
    // stays as it is.
    if (m_document->IsModified() && !SaveBeforeQuit(UnsavedOpenQuestion))
        return;
    if (!QDir::setCurrent(folder)) {
        ShowMessage(this, QStringLiteral("A mappa nem nyitható meg: %1").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // What belongs to the folder left goes with it: its journal (and the
    // lock on it) and the coordinates tool, which keeps its store there.
    delete m_coordsForm;
    delete m_journal;
    // Cleared so that SaveBeforeQuit's Discard branch cannot reach a deleted journal before
    // StartRecovery sets a new one.
    m_journal = nullptr;
    // The bar for a journal held elsewhere belonged to the old folder; when there is none,
    // findChild gives nullptr and the delete does nothing.
    delete m_mapControl->parentWidget()->findChild<TKVSharedFolderBar *>(QString(), Qt::FindDirectChildrenOnly);
    RememberGameFolder(folder);
    LoadDocument(DocumentFileName);
    UpdateTitle();
    // As in the constructor, the journal starts only after the new folder's file is loaded.
    StartRecovery();
    UpdateActions();
    statusBar()->showMessage(QStringLiteral("Megnyitva: %1").arg(QDir::toNativeSeparators(QDir::currentPath())),
                             ToolStatusMs);
}

void TKVFormMain::CreateActions()
{
    for (const ActionRow &row : ActionRows) {
        auto *action = new QAction(KVIcons::Menu(row.Icon), QString::fromUtf8(row.Caption), this);
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setIconVisibleInMenu(true);
        // Tests the first character: an empty row text leaves the tooltip, and below the shortcut,
        // unset.
        if (*row.Hint)
            action->setToolTip(QString::fromUtf8(row.Hint));
        if (*row.Shortcut)
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row.Shortcut)));
        action->setProperty("category", QString::fromLatin1(row.Category));
        // Disabled rows have no Update, so UpdateActions never turns them back on.
        action->setEnabled(!row.Disabled);
        if (row.Execute) {
            // The enabled state is refreshed before the command runs: a
            // command that has become unavailable since does nothing.
            const auto execute = row.Execute;
            const auto update = row.Update;
            ConnectAction(action, &QAction::triggered, this, [this, action, execute, update] {
                // A key can run a command whose menu entry was never refreshed: Ctrl+Z with
                // nothing to undo disables Undo here and does nothing.
                if (update && !(this->*update)()) {
                    action->setEnabled(false);
                    return;
                }
                (this->*execute)();
            });
        }
        this->*row.Field = action;
        // Added to the window so that the keys work even for actions no visible menu holds, such
        // as those that only the tree's popup shows.
        addAction(action);
    }
}

// Rows without an Update keep the state they were created with.
void TKVFormMain::UpdateActions()
{
    for (const ActionRow &row : ActionRows) {
        if (row.Update)
            (this->*row.Field)->setEnabled((this->*row.Update)());
    }
}

// For keys and double clicks that run a command without its menu entry: the state is refreshed
// first, so Delete on a vehicle part does nothing.
void TKVFormMain::ExecuteAction(QAction *action)
{
    UpdateActions();
    if (action->isEnabled())
        action->trigger();
}

void TKVFormMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("KVMainMenu"));
    auto *barStyle = new TKVMenuBarStyle();
    // QWidget::setStyle does not take ownership; parenting the style to the bar deletes it with
    // the bar.
    barStyle->setParent(bar);
    bar->setStyle(barStyle);

    QMenu *file = bar->addMenu(KVIcons::Menu(9), QStringLiteral("&Fájl"));
    file->addAction(KVAOpenFolder);
    m_recentMenu = file->addMenu(QStringLiteral("&Legutóbbi mappák"));
    m_recentMenu->setObjectName(QStringLiteral("KVRecentFolders"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &TKVFormMain::FillRecentFolders);
    file->addSeparator();
    file->addAction(KVASave);
    file->addAction(KVAReload);
    file->addSeparator();
    file->addActions({KVAStartGame, KVAStartGameWindowed});
    file->addSeparator();
    file->addAction(KVAClose);

    QMenu *edit = bar->addMenu(KVIcons::Menu(13), QStringLiteral("S&zerkesztés"));
    edit->addAction(KVAUndo);
    edit->addAction(KVARedo);
    edit->addSeparator();
    edit->addActions({KVACutItems, KVACopyItems, KVAPasteItems, KVADuplicateItem});
    edit->addSeparator();
    edit->addAction(KVAFind);

    CreateViewMenu(bar->addMenu(QStringLiteral("&Nézet")));

    QMenu *tools = bar->addMenu(KVIcons::Menu(10), QStringLiteral("&Eszközök"));
    tools->addAction(KVASynEdit);
    tools->addAction(KVACoords);
    tools->addAction(KVAModPacker);
    tools->addAction(KVACheck);

    QMenu *help = bar->addMenu(KVIcons::Menu(7), QStringLiteral("&Súgó"));
    help->addAction(KVAShowModHelp);
    help->addAction(KVAShowMods);
    help->addSeparator();
    help->addAction(KVAShowKarvelinPage);
    help->addAction(KVAShowKarvelinForum);
    help->addSeparator();
    help->addAction(KVAShowAbout);

    // The View menu is left out: its entries are layer toggles and the layout command, none of
    // them with an Update.
    for (QMenu *menu : {file, edit, tools, help})
        connect(menu, &QMenu::aboutToShow, this, &TKVFormMain::UpdateActions);
    // F10 opens the first menu, as in the desktops' own programs.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Making the first menu active highlights it on the bar, as F10 does elsewhere.
    connect(menuKey, &QShortcut::activated, bar, [bar] { bar->setActiveAction(bar->actions().constFirst()); });

    // The two icon-only start entries stand at the right end of the menu bar.
    auto *startButtons = new QWidget(bar);
    startButtons->setObjectName(QStringLiteral("KVStartGameButtons"));
    auto *layout = new QHBoxLayout(startButtons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Added in this order, so the plain start ends up at the far right.
    for (QAction *action : {KVAStartGameWindowed, KVAStartGame}) {
        auto *button = new QToolButton(startButtons);
        button->setDefaultAction(action);
        // The buttons show only icons, so the tooltip text gives them a name for screen readers.
        button->setAccessibleName(action->toolTip());
        button->setAutoRaise(true);
        // As tool-bar buttons: Tab passes them by, so no key starts the game
        // unasked; the actions keep their own keys.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    bar->setCornerWidget(startButtons, Qt::TopRightCorner);

    m_treePopup = new QMenu(this);
    m_treePopup->setObjectName(QStringLiteral("KVTreeViewPopup"));
    m_treePopup->addAction(KVAAddItem);
    m_treePopup->addAction(KVARemoveItem);
    m_treePopup->addAction(KVADuplicateItem);
    m_treePopup->addSeparator();
    m_treePopup->addActions({KVACutItems, KVACopyItems, KVAPasteItems});
    m_treePopup->addSeparator();
    m_treePopup->addAction(KVAShowOnMap);
    // These three actions appear only in the popup, so their popup icons show nowhere else.
    KVAAddItem->setIcon(KVIcons::Popup(0));
    KVARemoveItem->setIcon(KVIcons::Popup(1));
    KVAShowOnMap->setIcon(KVIcons::Popup(2));
    connect(m_treePopup, &QMenu::aboutToShow, this, &TKVFormMain::UpdateActions);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // customContextMenuRequested gives a point in the viewport's coordinates, which is why it is
    // mapped from the viewport and not from the tree.
    const auto popupAt = [this](const QPoint &pos) { m_treePopup->popup(m_treeView->viewport()->mapToGlobal(pos)); };
    connect(m_treeView, &QWidget::customContextMenuRequested, this, popupAt);
    // Shift+F10 is the Menu key of keyboards without one: the popup opens
    // at the current node, where the keyboard is.
    auto *popupKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_treeView);
    // Only while the tree has the focus; elsewhere Shift+F10 keeps its usual meaning.
    popupKey->setContext(Qt::WidgetShortcut);
    connect(popupKey, &QShortcut::activated, this, [this, popupAt] {
        const QTreeWidgetItem *current = m_treeView->currentItem();
        // With no current node the popup opens at the viewport's top left corner.
        popupAt(current ? m_treeView->visualItemRect(current).center() : QPoint());
    });
}

void TKVFormMain::CreateViewMenu(QMenu *view)
{
    view->setObjectName(QStringLiteral("KVViewMenu"));
    // Each toggle reads the map's current layers, changes only its own part and writes them back,
    // so the other layers keep their state.
    const auto addShown = [this, view](const char *name, const char *caption, auto show) {
        QAction *shown = view->addAction(QString::fromUtf8(caption));
        shown->setObjectName(QString::fromLatin1(name));
        shown->setCheckable(true);
        ConnectAction(shown, &QAction::toggled, m_mapControl, [this, show](bool on) {
            TMapLayers layers = m_mapControl->Layers();
            show(layers, on);
            m_mapControl->SetLayers(layers);
        });
        return shown;
    };
    for (const TMapLayerRow &row : MapLayerRows) {
        addShown(row.Name, row.Caption, [kind = row.Kind](TMapLayers &layers, bool on) {
            layers.SetShown(kind, on);
        })->setChecked(true);
    }
    view->addSeparator();
    addShown("KVAShowNames", "&Nevek a térképen", [](TMapLayers &layers, bool on) { layers.Names = on; });
    view->addSeparator();
    view->addAction(KVADefaultLayout);
    // Kept for ShowMapLayers, which finds the entries again by their object names.
    m_viewMenu = view;
}

void TKVFormMain::ShowMapLayers(const TMapLayers &layers)
{
    // Setting a check fires toggled, which writes back the same layer state that was given.
    for (const TMapLayerRow &row : MapLayerRows)
        m_viewMenu->findChild<QAction *>(QString::fromLatin1(row.Name))->setChecked(layers.Shows(row.Kind));
    m_viewMenu->findChild<QAction *>(QStringLiteral("KVAShowNames"))->setChecked(layers.Names);
}

void TKVFormMain::KVADefaultLayoutExecute()
{
    // Also forgets the remembered places of the tool windows and centres any tool window that is
    // open now.
    m_layout->SetDefault();
    ForgetPlaces();
    // The casts give the two different pointer types one element type for the initializer list.
    for (QWidget *tool : {static_cast<QWidget *>(m_coordsForm), static_cast<QWidget *>(m_checkForm)}) {
        if (tool)
            CentreOverWindow(tool);
    }
}

// Tab goes as the window reads: the filter, the tree, the map, then the
// panel's editors top to bottom.
void TKVFormMain::OrderTabs()
{
    setTabOrder(m_treeFilter, m_treeView);
    setTabOrder(m_treeView, m_mapControl);
    // The panel puts its own editors after the map in the Tab chain.
    m_properties->SetTabAfter(m_mapControl);
}

void TKVFormMain::CreateLayout()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter = splitter;
    splitter->setObjectName(QStringLiteral("KVSplitter"));
    splitter->setHandleWidth(SplitterWidth);
    // No column can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);

    // The tree with, above it, the box that filters it.
    auto *treeArea = new QWidget(splitter);
    treeArea->setObjectName(QStringLiteral("KVTreeArea"));
    treeArea->setMaximumWidth(SideMaximumWidth);
    auto *treeLayout = new QVBoxLayout(treeArea);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    m_treeView = new TKVTreeView(treeArea);
    m_treeView->setObjectName(QStringLiteral("KVTreeView"));
    m_treeView->setHeaderHidden(true);
    m_treeView->setRootIsDecorated(true);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setFrameShape(QFrame::NoFrame);
    QPalette treePalette = m_treeView->palette();
    // The tree's background takes the button colour, so it reads as a side column.
    treePalette.setColor(QPalette::Base, treePalette.color(QPalette::Button));
    m_treeView->setPalette(treePalette);
    m_treeView->setMaximumWidth(SideMaximumWidth);
    m_treeView->setIconSize(QSize(16, 16));
    m_treeView->setAccessibleName(QStringLiteral("Elemek"));
    m_itemTree = new TKVItemTree(*m_treeView, *m_document);
    m_itemTree->setObjectName(QStringLiteral("KVItemTree"));
    // Several items can be selected at once for cut, copy and duplicate.
    m_treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ConnectAction(m_treeView, &QTreeWidget::currentItemChanged, m_itemTree, &TKVItemTree::KVTreeViewChange);
    ConnectAction(m_treeView, &QTreeWidget::itemSelectionChanged, m_itemTree, &TKVItemTree::KVTreeViewSelectionChanged);
    ConnectAction(m_treeView, &TKVTreeView::KeyDown, this, &TKVFormMain::KVTreeViewKeyDown);
    ConnectAction(m_treeView, &TKVTreeView::DragDrop, this, &TKVFormMain::KVTreeViewDragDrop);
    // Through ExecuteAction, so a double click on an item that has no place on the map does
    // nothing.
    connect(m_treeView, &QTreeWidget::itemDoubleClicked, this, [this] { ExecuteAction(KVAShowOnMap); });
    m_treeFilter = new TKVTreeFilter(*m_itemTree, treeArea);
    m_treeFilter->setObjectName(QStringLiteral("KVTreeFilter"));
    treeLayout->addWidget(m_treeFilter);
    treeLayout->addWidget(m_treeView, 1);

    // The map with, above it, the bar that tells of a file changed elsewhere.
    auto *mapArea = new QWidget(splitter);
    auto *mapLayout = new QVBoxLayout(mapArea);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->setSpacing(0);
    m_diskChangeBar = new TKVDiskChangeBar(*m_document, DocumentFileName, mapArea);
    new TKVStepProgress(*m_document, *this);
    ConnectAction(m_diskChangeBar, &TKVDiskChangeBar::ReloadRequested, this, &TKVFormMain::KVAReloadExecute);
    m_mapControl = new TKVMapControl(*m_document, mapArea);
    m_mapControl->setObjectName(QStringLiteral("MapControl"));
    // The map draws the terrain picture directly and repaints whenever a new one is generated.
    m_mapControl->MapImage = &m_terrainPicture->Picture();
    connect(m_terrainPicture, &TTerrainPicture::PictureChanged, m_mapControl, [this] { m_mapControl->update(); });
    ConnectAction(m_mapControl, &TKVMapControl::PointerMoved, this, &TKVFormMain::MapControlPointer);
    ConnectAction(m_mapControl, &TKVMapControl::MapClick, this, [this](const TMapMouseEvent &event) {
        // A non-empty text is the reason a click was refused; it shows in the status bar for a
        // while.
        if (const QString refused = MapControlClick(event, *m_mapControl, *m_document); !refused.isEmpty())
            statusBar()->showMessage(refused, ToolStatusMs);
    });
    // The tree filter's matches are marked on the map.
    ConnectAction(m_itemTree, &TKVItemTree::MatchesChanged, m_mapControl, &TKVMapControl::SetFound);

    // The panel scrolls up and down when the window is too low for its rows.
    auto *panelScroll = new QScrollArea(splitter);
    panelScroll->setObjectName(QStringLiteral("KVPanelScroll"));
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setWidgetResizable(true);
    // The column has a fixed maximum width, so only vertical scrolling is needed.
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelScroll->setMaximumWidth(SideMaximumWidth);
    // Its editors take the focus; the area itself is no stop on the way of Tab.
    panelScroll->setFocusPolicy(Qt::NoFocus);
    panelScroll->setAccessibleName(QStringLiteral("Tulajdonságok"));
    m_panel = new QWidget(panelScroll);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_properties = new TKVPropertyPanel(m_panel, *m_document);
    m_properties->setObjectName(QStringLiteral("KVPropertyPanel"));
    // A box left as the window closes still tells, to a bar still there.
    connect(m_properties, &TKVPropertyPanel::Told, statusBar(),
            [bar = statusBar()](const QString &message) { bar->showMessage(message, ToolStatusMs); });
    ConnectAction(m_properties, &TKVPropertyPanel::GenerateTerrainRequested, m_terrainPicture,
                  &TTerrainPicture::Generate);
    ConnectAction(m_properties, &TKVPropertyPanel::AddPositionRequested, this, [this] {
        // New positions go to the map's centre, as new items do.
        const TWorldPoint place = PlaceForNew();
        m_document->AddPosition(place.x, place.z);
    });
    panelScroll->setWidget(m_panel);

    splitter->addWidget(treeArea);
    mapLayout->addWidget(m_diskChangeBar);
    mapLayout->addWidget(m_mapControl, 1);
    splitter->addWidget(mapArea);
    splitter->addWidget(panelScroll);
    // Index 1 is the map column: when the window is resized it alone grows or shrinks.
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    m_pointerStatus = new QLabel(this);
    m_pointerStatus->setObjectName(QStringLiteral("PointerStatus"));
    // Stretch 1 lets the pointer text take the status bar's free width.
    statusBar()->addWidget(m_pointerStatus, 1);
}

// A failed load shows the reader's message; when it knows where it stopped, the user may open the
// unread text in the source editor. After a good load at most one warning shows, the text after
// the end taking precedence.
void TKVFormMain::LoadDocument(const QString &fileName)
{
    if (const std::optional<TLoadFailure> failure = m_document->Load(fileName)) {
        ShowMessage(this, QStringLiteral("Hiba a JSON betöltése közben: ") + QString::fromStdString(failure->Message)
                              + PlaceText(failure->Place));
        if (failure->Place
            && MessageDlgCustom(Caption, OpenUnreadQuestion, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                {QStringLiteral("Igen"), QStringLiteral("Nem")})
                   == QMessageBox::Yes)
            OpenUnreadFile();
    } else if (m_document->HasTextAfterEnd())
        ShowMessage(this, QStringLiteral("A fájl vége után további szöveg van, mentéskor elveszne."));
    else if (m_document->HasDroppedEscapes())
        ShowMessage(this, QStringLiteral("A fájl \\u jelöléseket tartalmaz; mentéskor ezek elvesznének."));
}

void TKVFormMain::StartRecovery()
{
    // Owned by the window; OpenGameFolder deletes it when the folder changes.
    m_journal = new TRecoveryJournal(*m_document, QDir::currentPath(), this);
    const auto showOff = [this](const QString &problem) {
        // No timeout: the message stays until another one replaces it.
        statusBar()->showMessage(QStringLiteral("A helyreállítási napló ki van kapcsolva: %1").arg(problem));
    };
    connect(m_journal, &TRecoveryJournal::TurnedOff, this, showOff);
    // A journal already off when built told no one, since the connection was made only afterwards,
    // so its problem is shown here.
    if (m_journal->State() == TRecoveryJournal::TState::Off)
        showOff(m_journal->Problem());
    if (m_journal->State() == TRecoveryJournal::TState::HeldElsewhere)
        static_cast<QBoxLayout *>(m_mapControl->parentWidget()->layout())
            ->insertWidget(0, new TKVSharedFolderBar(m_mapControl->parentWidget()));
    TKVRecoveryQuestion::Ask(*m_journal, *m_document, DocumentFileName);
}

void TKVFormMain::KVASaveExecute()
{
    SaveDocument();
}

// False only when the user declines one of the two overwrite questions, and the callers then stop.
// A true from Save means an unreadable file was kept as a backup, which is named to the user.
bool TKVFormMain::SaveDocument()
{
    if (m_document->WouldOverwriteUnread(DocumentFileName)
        && !Confirm(QStringLiteral("A %1 nem olvasható be. Felülírod egy üres dokumentummal?")
                        .arg(QDir::toNativeSeparators(DocumentFileName))))
        return false;
    // The file on disk differs from the one the document was read from or last saved to.
    if (m_document->ChangedOnDisk(DocumentFileName) && !Confirm(ChangedOnDiskQuestion))
        return false;
    if (m_document->Save(DocumentFileName))
        ShowMessage(this, QStringLiteral("A régi fájl: ") + QDir::toNativeSeparators(UnreadableBackupFileName));
    return true;
}

bool TKVFormMain::Confirm(const QString &question)
{
    // No is the default button, so Enter never overwrites.
    return MessageDlgCustom(Caption, question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                            {QStringLiteral("Igen"), QStringLiteral("Nem")}, QMessageBox::No)
           == QMessageBox::Yes;
}

void TKVFormMain::KVAReloadExecute()
{
    if (m_document->IsModified() && !Confirm(QStringLiteral("Elveted a mentetlen változtatásokat?")))
        return;
    // The expanded nodes and the selection survive the reload.
    const TKVItemTree::TTreeState tree = m_itemTree->State();
    LoadDocument(DocumentFileName);
    m_itemTree->RestoreState(tree);
}

void TKVFormMain::KVAUndoExecute()
{
    m_document->UndoStack()->undo();
    m_document->RethrowViewFailure();
}

void TKVFormMain::KVARedoExecute()
{
    m_document->UndoStack()->redo();
    m_document->RethrowViewFailure();
}

bool TKVFormMain::KVAUndoUpdate() const
{
    return m_document->UndoStack()->canUndo();
}

bool TKVFormMain::KVARedoUpdate() const
{
    return m_document->UndoStack()->canRedo();
}

void TKVFormMain::KVACloseExecute()
{
    close();
}

bool TKVFormMain::FormCloseQuery()
{
    // Once the session is ending, its answer has already been given in SessionEnds.
    if (m_sessionEnding)
        return true;
    if (m_document->IsModified())
        return SaveBeforeQuit(UnsavedQuitQuestion);
    // Even with nothing unsaved, the quit is confirmed.
    return MessageDlgCustom(Caption, QuitQuestion, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                            {QStringLiteral("Igen"), QStringLiteral("Nem")})
           == QMessageBox::Yes;
}

bool TKVFormMain::SaveBeforeQuit(const QString &question)
{
    if (m_sessionEnding)
        return true;
    // The captions go in the order of the buttons' flags: Save, Cancel, Discard.
    switch (MessageDlgCustom(
        Caption, question, QMessageBox::Question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
        {QStringLiteral("Mentés"), QStringLiteral("Mégse"), QStringLiteral("Elvetés")}, QMessageBox::Save)) {
    case QMessageBox::Save:
        return SaveDocument();
    case QMessageBox::Discard:
        if (m_journal)
            m_journal->Discard();
        return true;
    default:
        // Cancel, or closing the question box.
        return false;
    }
}

void TKVFormMain::SessionEnds(QSessionManager &manager)
{
    // Where the system lets a program ask (Windows' log off and updates do),
    // the unsaved changes are asked about as a quit asks; Mégse keeps the
    // session. Where it does not, or while the question waits, the journal
    // holds them for the next start.
    if (m_document->IsModified() && manager.allowsInteraction()) {
        bool quit = false;
        RunAction([&] { quit = SaveBeforeQuit(UnsavedQuitQuestion); });
        // Ends this program's turn to interact, so the session manager can go on.
        manager.release();
        if (!quit) {
            // Asks the session manager to stop the logout.
            manager.cancel();
            return;
        }
    } else if (m_journal)
        m_journal->Keep();
    // Stops the close that follows the session's end from asking again.
    m_sessionEnding = true;
}

void TKVFormMain::closeEvent(QCloseEvent *event)
{
    // A save that fails on the way out keeps the window open: the error
    // must not unwind past the close, which would go on and drop the edits.
    bool quit = false;
    RunAction([&] { quit = FormCloseQuery(); });
    // The window's layout is stored only when the window really closes.
    if (quit)
        m_layout->Save();
    event->setAccepted(quit);
}

void TKVFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // After the base class, so the window is already shown when the layout is applied.
    m_layout->Shown();
}

bool TKVFormMain::KVAAddItemUpdate() const
{
    const std::optional<TItemKind> kind = m_document->Selection().Kind;
    // Only kinds that define what to add can be added to.
    return kind && ItemKindInfo(*kind).Adds.has_value();
}

bool TKVFormMain::KVARemoveItemUpdate() const
{
    const std::optional<TItemKind> kind = m_document->Selection().Kind;
    return kind && ItemKindInfo(*kind).Removable;
}

void TKVFormMain::KVACoordsExecute()
{
    // A new tool window each time; KVACoordsUpdate keeps the entry disabled while one is open.
    m_coordsForm =
        new TKVFormCoords(this, [this](const QString &text) { statusBar()->showMessage(text, ToolStatusMs); });
    connect(m_coordsForm, &TKVFormCoords::Apply, this, &TKVFormMain::KVFormCoordsApply);
    ConnectAction(m_coordsForm.data(), &TKVFormCoords::CurrentChanged, m_mapControl,
                  &TKVMapControl::SetPickedCoordinate);
    connect(m_coordsForm, &QObject::destroyed, this, [this] {
        // The window is half destroyed by now, and the guarded pointer not
        // yet cleared: it is no tool window any more to whoever looks.
        m_coordsForm = nullptr;
        m_mapControl->SetPickedCoordinate(std::nullopt);
        UpdateActions();
    });
    PlaceToolWindow(m_coordsForm, QStringLiteral("coordinates"));
    m_coordsForm->show();
    UpdateActions();
}

bool TKVFormMain::KVACoordsUpdate() const
{
    return !m_coordsForm;
}

void TKVFormMain::KVFormCoordsApply()
{
    // The tool may have no coordinate chosen, and then nothing is applied.
    if (const TJSONObject *current = m_coordsForm ? m_coordsForm->Current() : nullptr)
        ApplyCoordinate(*m_document, *current);
}

void TKVFormMain::KVASynEditExecute()
{
    RunSourceEditor([this](TKVFormSynEdit &editor) { editor.ShowDocument(*m_document->Root()); });
}

void TKVFormMain::OpenUnreadFile()
{
    RunSourceEditor([this](TKVFormSynEdit &editor) { editor.ShowFileText(m_document->BaseText()); });
}

// The editor is modal and lives on the stack. The guard clears the pointer and re-enables the
// entry however the editor returns, through an exception too.
void TKVFormMain::RunSourceEditor(const std::function<void(TKVFormSynEdit &)> &fill)
{
    TKVFormSynEdit editor(this, *m_document);
    m_synEditForm = &editor;
    const auto closed = qScopeGuard([this] {
        m_synEditForm = nullptr;
        UpdateActions();
    });
    UpdateActions();
    fill(editor);
    editor.exec();
}

bool TKVFormMain::KVASynEditUpdate() const
{
    return !m_synEditForm;
}

void TKVFormMain::KVAStartGameExecute()
{
    // The game runs only once the document is saved; a declined overwrite leaves it unstarted.
    if (SaveDocument())
        StartGame(false);
}

void TKVFormMain::KVAStartGameWindowedExecute()
{
    if (SaveDocument())
        StartGame(true);
}

bool TKVFormMain::KVAStartGameUpdate() const
{
    return !m_gameProcess.Running();
}

void TKVFormMain::StartGame(bool windowed)
{
    // The windowed start passes one extra argument; the plain start passes none.
    m_gameProcess.Execute(GameProgram, windowed ? QStringList{GameWindowedArgument} : QStringList{});
    // At once: a second click must not start a second game.
    UpdateActions();
}
void TKVFormMain::KVAShowModHelpExecute()
{
    QDesktopServices::openUrl(SitePageUrl(TSitePage::ModHelp));
}

void TKVFormMain::KVAShowModsExecute()
{
    QDesktopServices::openUrl(SitePageUrl(TSitePage::Mods));
}

void TKVFormMain::KVAShowKarvelinPageExecute()
{
    QDesktopServices::openUrl(SitePageUrl(TSitePage::KarvelinPage));
}

void TKVFormMain::KVAShowKarvelinForumExecute()
{
    QDesktopServices::openUrl(SitePageUrl(TSitePage::KarvelinForum));
}

void TKVFormMain::KVAShowAboutExecute()
{
    TKVFormAbout about(this);
    about.exec();
}

void TKVFormMain::KVTreeViewKeyDown(int key)
{
    // Through ExecuteAction, so a key on an item it does not fit does nothing.
    if (key == Qt::Key_Insert)
        ExecuteAction(KVAAddItem);
    else if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        ExecuteAction(KVARemoveItem);
}

void TKVFormMain::KVTreeViewDragDrop(QTreeWidgetItem *target)
{
    // The item tree refuses the drop when the target cannot be the new parent.
    if (!m_itemTree->KVTreeViewDragDrop(target))
        ShowMessage(this, QStringLiteral("parent error"));
}

void TKVFormMain::KVAAddItemExecute()
{
    const TWorldPoint place = PlaceForNew();
    m_document->AddItem(place.x, place.z);
}

// New items and positions go where the user looks: the map's centre.
TWorldPoint TKVFormMain::PlaceForNew() const
{
    // Map column 0 is x and 1 is z, the two ground coordinates.
    return {m_mapControl->ViewCenter(0), m_mapControl->ViewCenter(1)};
}

void TKVFormMain::KVARemoveItemExecute()
{
    m_document->RemoveItem();
}

void TKVFormMain::KVADuplicateItemExecute()
{
    m_document->DuplicateItems();
}

void TKVFormMain::KVACopyItemsExecute()
{
    // The selected items go to the clipboard as text, so a paste can read them back in another
    // window.
    QGuiApplication::clipboard()->setText(QString::fromStdString(TItemBatch(m_document->SelectedItems()).Text()));
}

void TKVFormMain::KVACutItemsExecute()
{
    // The copy is made first: the removal changes the selection it reads.
    KVACopyItemsExecute();
    // The removal is one undo step, named as a cut.
    m_document->RemoveItems(CutStep);
}

void TKVFormMain::KVAPasteItemsExecute()
{
    std::string why;
    const std::optional<TItemBatch> batch =
        TItemBatch::FromText(QGuiApplication::clipboard()->text().toStdString(), &why);
    if (!batch) {
        ShowMessage(this, QStringLiteral("A vágólap tartalma nem illeszthető be: nem Karvelin elemek (%1).")
                              .arg(QString::fromStdString(why)));
        return;
    }
    // The batch may still not fit the open document: the refusal gives the reason, empty when it
    // fits.
    if (const std::string refusal = PasteRefusal(*m_document->Root(), *batch); !refusal.empty()) {
        ShowMessage(this,
                    QStringLiteral("A vágólap elemei nem illeszthetők be: %1.").arg(QString::fromStdString(refusal)));
        return;
    }
    // The user may still decline here, given the number of items.
    if (!ConfirmPaste(Caption, batch->Count()))
        return;
    // Pasted items the filter would hide could not be seen, nor would they
    // stay selected.
    if (!m_treeFilter->text().isEmpty()) {
        m_treeFilter->clear();
        statusBar()->showMessage(QStringLiteral("A szűrő kiürült, hogy a beillesztett elemek látsszanak."),
                                 ToolStatusMs);
    }
    m_document->PasteItems(*batch);
}

void TKVFormMain::KVAFindExecute()
{
    // Selecting all lets the next keys replace the old filter.
    m_treeFilter->setFocus(Qt::ShortcutFocusReason);
    m_treeFilter->selectAll();
}

bool TKVFormMain::KVAShowOnMapUpdate() const
{
    const TSelection &selection = m_document->Selection();
    // The Update runs first, so an item is selected and its kind is known before the Execute below
    // dereferences it.
    return selection.Item && ShownOnMap(*selection.Kind);
}

void TKVFormMain::KVAShowOnMapExecute()
{
    const TSelection &selection = m_document->Selection();
    // No point found for the item leaves the map where it is.
    if (const std::optional<TWorldPoint> point = ItemMapPoint(*selection.Kind, selection.Item, selection.Position))
        m_mapControl->CenterOn(*point);
}

void TKVFormMain::KVAModPackerExecute()
{
    // The data file on disk must hold the document before it is compared.
    if (const std::optional<QString> fileName = AskModFileName(this, m_document->Root()); fileName && SaveDocument())
        PackMod(this, *fileName);
}

void TKVFormMain::CentreOverWindow(QWidget *tool) const
{
    // Centres the tool over the main window's frame, whichever screen it is on.
    tool->move(geometry().center() - tool->rect().center());
}

void TKVFormMain::PlaceToolWindow(QWidget *window, const QString &key)
{
    // Over the main window, not where a desktop without a window manager
    // would put it (over the menu bar), unless the user moved it before.
    CentreOverWindow(window);
    RememberPlace(window, key);
}

void TKVFormMain::KVACheckExecute()
{
    // Created once and kept: later calls show it again and bring it to the front.
    if (!m_checkForm) {
        m_checkForm = new TKVFormCheck(this, *m_document);
        PlaceToolWindow(m_checkForm, QStringLiteral("check"));
    }
    m_checkForm->show();
    m_checkForm->raise();
    m_checkForm->activateWindow();
}

void TKVFormMain::MapControlPointer(std::optional<QPoint> pos)
{
    // No point means the pointer left the map: the empty info clears both the status text and the
    // tooltip.
    const TMapPointerInfo info =
        pos ? MapPointerInfo(*m_document, m_mapControl->ScreenToWorld(*pos), m_mapControl->Layers())
            : TMapPointerInfo();
    m_pointerStatus->setText(info.Status);
    m_mapControl->setToolTip(info.Caption);
}
