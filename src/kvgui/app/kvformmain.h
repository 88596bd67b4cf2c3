// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/kvtreenodes.h"
#include "document/itemkinds.h"
#include "game/gameprocess.h"
#include "properties/kvpropertypanel.h"
#include "json/jsonvalues.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTreeWidgetItem;
class TKVTreeView;
class TKVFormCoords;
class TKVFormSynEdit;
class TKVMapControl;
class TTerrainPreview;
struct TMapContent;
struct TTerrainRequest;

// The main window: owns the game document, shows it as a tree of items, a
// map and a property panel, and runs the commands of the menus.
class TKVFormMain : public QMainWindow, public TPanelHost
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Karvelin v1.0.1");
    static inline const QString DocumentFileName = QStringLiteral("data/stuff.json");
    // Where the unreadable file goes before a save would replace it.
    static inline const QString UnreadableBackupFileName = QStringLiteral("data/stuff.json.bak");
    static inline const QString ClassicMapFileName = QStringLiteral("kvdata/map1024_classic.png");
    static constexpr int ClassicMapSeed = 25;

    // Builds the window and loads the document from the working folder.
    explicit TKVFormMain(QWidget *parent = nullptr);
    ~TKVFormMain() override;

    void LoadDocument(const QString &fileName);
    void BuildTree();
    TTreeNodeJSON *SelectedNode() const override;
    TTreeNodeJSON *AddNode(QTreeWidgetItem *parent, TItemKind kind, const std::string &caption, TJSONString *key,
                           TJSONStreamClass *value);
    // Refreshes an action's enabled state, then runs it when enabled.
    void ExecuteAction(QAction *action);
    void UpdateActions();

    TJSONObject *Document() const override { return m_document.get(); }
    TWorldPoint ViewCenter() const override;
    void RepaintMap() override;
    void SeedChanged(int seed) override;
    void GenerateTerrain() override;
    // The seed or a terrain colour was edited: a generated picture follows,
    // the ready-made classic one stays until the generate button.
    void TerrainInputsChanged() override;
    TKVPropertyPanel *PropertyPanel() const { return m_properties; }
    TKVFormCoords *CoordsForm() const;
    // The open source editor, or nullptr.
    TKVFormSynEdit *SynEditForm() const { return m_synEditForm; }
    const TGameProcess &GameProcess() const { return m_gameProcess; }
    const QImage &MapImage() const { return m_mapImage; }
    TKVMapControl *MapControl() const { return m_mapControl; }
    TKVTreeView *KVTreeView() const { return m_treeView; }

    // The fixed nodes.
    TTreeNodeJSON *GameRoot = nullptr;
    TTreeNodeJSON *MenuCamerasRoot = nullptr;
    TTreeNodeJSON *VehiclesRoot = nullptr;
    TTreeNodeJSON *HatsRoot = nullptr;
    TTreeNodeJSON *LightNode = nullptr;
    TTreeNodeJSON *FogNode = nullptr;
    TTreeNodeJSON *MapRoot = nullptr;
    TTreeNodeJSON *BuildingsRoot = nullptr;
    TTreeNodeJSON *TeleportsRoot = nullptr;
    TTreeNodeJSON *TerrainMRoot = nullptr;

    QAction *KVASave = nullptr;
    QAction *KVAReload = nullptr;
    QAction *KVAClose = nullptr;
    QAction *KVAAddItem = nullptr;
    QAction *KVARemoveItem = nullptr;
    QAction *KVASynEdit = nullptr;
    QAction *KVACoords = nullptr;
    QAction *KVAModPacker = nullptr;
    QAction *KVAStartGame = nullptr;
    QAction *KVAStartGameWindowed = nullptr;
    QAction *KVAShowModHelp = nullptr;
    QAction *KVAShowMods = nullptr;
    QAction *KVAShowKarvelinPage = nullptr;
    QAction *KVAShowKarvelinForum = nullptr;
    QAction *KVAShowAbout = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct ActionRow;
    static const ActionRow ActionRows[];

    void CreateActions();
    void CreateMenus();
    void CreateLayout();
    void CreateFixedNodes();
    TTreeNodeJSON *SectionNode(TItemKind section) const;
    void LoadMapImage();

    bool FormCloseQuery();
    void KVASaveExecute();
    void KVAReloadExecute();
    void KVACloseExecute();
    bool KVAAddItemUpdate() const;
    bool KVARemoveItemUpdate() const;
    void KVAAddItemExecute();
    void KVARemoveItemExecute();
    void KVACoordsExecute();
    bool KVACoordsUpdate() const;
    void KVFormCoordsApply();
    void KVASynEditExecute();
    bool KVASynEditUpdate() const;
    bool ApplySource(TKVFormSynEdit *sender, QString &error);
    void KVAModPackerExecute();
    void KVAStartGameExecute();
    void KVAStartGameWindowedExecute();
    bool KVAStartGameUpdate() const;
    void StartGame(bool windowed);
    void KVAShowModHelpExecute();
    void KVAShowModsExecute();
    void KVAShowKarvelinPageExecute();
    void KVAShowKarvelinForumExecute();
    void KVAShowAboutExecute();
    void KVTreeViewChange();
    void KVTreeViewKeyDown(int key);
    bool KVTreeViewDragOver(QTreeWidgetItem *target) const;
    void KVTreeViewDragDrop(QTreeWidgetItem *target);
    void MapControlPaint(TMapContent &content);
    void MapControlPointer(std::optional<QPoint> pos);
    TTerrainRequest TerrainRequest() const;
    void KeepUnreadableDocument();

    std::unique_ptr<TJSONObject> m_document;
    QImage m_mapImage;
    TKVMapControl *m_mapControl = nullptr;
    TKVTreeView *m_treeView = nullptr;
    QWidget *m_panel = nullptr;
    TKVPropertyPanel *m_properties = nullptr;
    QPointer<TKVFormCoords> m_coordsForm;
    TKVFormSynEdit *m_synEditForm = nullptr;
    // Freeing it leaves a running game running.
    TGameProcess m_gameProcess;
    // The terrain's seed, as the noise has it: a load and the panel's seed
    // editor set it, the source editor's apply does not.
    int m_seed = 0;
    TTerrainPreview *m_terrainPreview = nullptr;
    bool m_mapImageGenerated = false;
    QLabel *m_pointerStatus = nullptr;
    QMenu *m_treePopup = nullptr;
    // Set when the file on disk could not be read: it is kept as a backup
    // before the first save replaces it.
    bool m_documentFileUnreadable = false;
};
