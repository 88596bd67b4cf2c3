// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/app/projectversion.h"
#include "kvcore/document/itemkinds.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/game/gameprocess.h"
#include "kvcore/json/jsonvalues.h"
#include "kvcore/map/maplayers.h"
#include "kvcore/map/viewtransform.h"
#include "kvgui/common/kvtreenodes.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QSessionManager;
class QSplitter;
class QTreeWidgetItem;
class TKVItemTree;
class TKVTreeFilter;
class TKVTreeView;
class TKVFormCheck;
class TKVFormCoords;
class TKVFormSynEdit;
class TKVMapControl;
class TKVPropertyPanel;
class TTerrainPicture;
class TKVWindowLayout;

// The main window: builds the views of the game document (a tree of items,
// a map, a property panel and the tool windows), wires them to it, and runs
// the commands of the menus. Its parts carry object names, by which tests
// find them as a user finds them on screen.
class TKVFormMain : public QMainWindow
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Karvelin v" KV_VERSION);
    static inline const QString DocumentFileName = TKVDocument::FileName;
    static inline const QString UnreadableBackupFileName = TKVDocument::UnreadableBackupFileName;

    // Builds the window and loads the document from the working folder.
    explicit TKVFormMain(QWidget *parent = nullptr);
    ~TKVFormMain() override;

    // Refreshes an action's enabled state, then runs it when enabled.
    void ExecuteAction(QAction *action);
    void UpdateActions();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Found by object name from outside, as the menus and keys show them.
    QAction *KVAOpenFolder = nullptr;
    QAction *KVASave = nullptr;
    QAction *KVAReload = nullptr;
    QAction *KVAClose = nullptr;
    QAction *KVAAddItem = nullptr;
    QAction *KVARemoveItem = nullptr;
    QAction *KVADuplicateItem = nullptr;
    QAction *KVACutItems = nullptr;
    QAction *KVACopyItems = nullptr;
    QAction *KVAPasteItems = nullptr;
    QAction *KVASynEdit = nullptr;
    QAction *KVACoords = nullptr;
    QAction *KVAModPacker = nullptr;
    QAction *KVACheck = nullptr;
    QAction *KVAStartGame = nullptr;
    QAction *KVAStartGameWindowed = nullptr;
    QAction *KVAShowModHelp = nullptr;
    QAction *KVAShowMods = nullptr;
    QAction *KVAShowKarvelinPage = nullptr;
    QAction *KVAShowKarvelinForum = nullptr;
    QAction *KVAShowAbout = nullptr;
    QAction *KVAUndo = nullptr;
    QAction *KVARedo = nullptr;
    QAction *KVAFind = nullptr;
    QAction *KVAShowOnMap = nullptr;
    QAction *KVADefaultLayout = nullptr;

    struct ActionRow;
    static const ActionRow ActionRows[];

    void LoadDocument(const QString &fileName);
    // Offers what the folder's recovery journal kept from a session that did
    // not end as it should, then journals the document's unsaved changes.
    void StartRecovery();
    void CreateActions();
    void CreateMenus();
    void CreateViewMenu(QMenu *view);
    void KVADefaultLayoutExecute();
    void ShowMapLayers(const TMapLayers &layers);
    void CreateLayout();
    void OrderTabs();
    void WireDocument();
    void UpdateTitle();
    void KVAOpenFolderExecute();
    void FillRecentFolders();
    // The game folder becomes the working folder and its document is loaded,
    // after the unsaved changes are saved or dropped as the user answers.
    void OpenGameFolder(const QString &folder);

    void SessionEnds(QSessionManager &manager);
    bool FormCloseQuery();
    // Saves, drops or keeps the unsaved changes as the user answers the
    // question; true when the document may go.
    bool SaveBeforeQuit(const QString &question);
    // A Yes/No question whose default, No, leaves everything as it is.
    bool Confirm(const QString &question);
    void KVASaveExecute();
    void KVAReloadExecute();
    void KVAUndoExecute();
    void KVARedoExecute();
    bool KVAUndoUpdate() const;
    bool KVARedoUpdate() const;
    void KVACloseExecute();
    bool KVAAddItemUpdate() const;
    bool KVARemoveItemUpdate() const;
    void KVAAddItemExecute();
    void KVARemoveItemExecute();
    void KVADuplicateItemExecute();
    void KVACutItemsExecute();
    void KVACopyItemsExecute();
    void KVAPasteItemsExecute();
    void KVAFindExecute();
    void KVAShowOnMapExecute();
    bool KVAShowOnMapUpdate() const;
    void KVACoordsExecute();
    bool KVACoordsUpdate() const;
    void KVFormCoordsApply();
    void KVASynEditExecute();
    bool KVASynEditUpdate() const;
    // The source editor, filled by fill, until it is closed.
    void RunSourceEditor(const std::function<void(TKVFormSynEdit &)> &fill);
    // The data file's own text in the source editor, after it did not read.
    void OpenUnreadFile();
    void KVAModPackerExecute();
    void KVACheckExecute();
    void CentreOverWindow(QWidget *tool) const;
    void PlaceToolWindow(QWidget *window, const QString &key);
    void KVAStartGameExecute();
    void KVAStartGameWindowedExecute();
    bool KVAStartGameUpdate() const;
    void StartGame(bool windowed);
    // Saves unless the file changed on disk and the user keeps it; false when
    // nothing was saved, so that what needs the saved file does not go on.
    bool SaveDocument();
    void KVAShowModHelpExecute();
    void KVAShowModsExecute();
    void KVAShowKarvelinPageExecute();
    void KVAShowKarvelinForumExecute();
    void KVAShowAboutExecute();
    void KVTreeViewKeyDown(int key);
    void KVTreeViewDragDrop(QTreeWidgetItem *target);
    void MapControlPointer(std::optional<QPoint> pos);
    TWorldPoint PlaceForNew() const;

    TKVDocument *m_document = nullptr;
    // Made right after the document: the picture follows a load before the
    // views that may stop on a wrong-typed entry.
    TTerrainPicture *m_terrainPicture = nullptr;
    TKVItemTree *m_itemTree = nullptr;
    TKVTreeFilter *m_treeFilter = nullptr;
    TKVMapControl *m_mapControl = nullptr;
    class TKVDiskChangeBar *m_diskChangeBar = nullptr;
    TKVTreeView *m_treeView = nullptr;
    QWidget *m_panel = nullptr;
    TKVPropertyPanel *m_properties = nullptr;
    QPointer<TKVFormCoords> m_coordsForm;
    QPointer<TKVFormCheck> m_checkForm;
    TKVFormSynEdit *m_synEditForm = nullptr;
    // Freeing it leaves a running game running.
    TGameProcess m_gameProcess;
    QLabel *m_pointerStatus = nullptr;
    QMenu *m_treePopup = nullptr;
    QSplitter *m_splitter = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    std::unique_ptr<TKVWindowLayout> m_layout;
    class TRecoveryJournal *m_journal = nullptr;
    // The system ends the session: what was to be asked has been.
    bool m_sessionEnding = false;
};
