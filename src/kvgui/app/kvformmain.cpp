// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kvformmain.h"

#include "app/kverrordialog.h"
#include "app/kvformabout.h"
#include "app/kvformsynedit.h"
#include "app/kvicons.h"
#include "app/kvmenubarstyle.h"
#include "app/kvtreeview.h"
#include "app/messagedlgcustom.h"
#include "common/rounding.h"
#include "common/weblinks.h"
#include "coords/kvformcoords.h"
#include "document/itemedits.h"
#include "document/sections.h"
#include "io/savefile.h"
#include "map/kvmapcontrol.h"
#include "map/mapinteraction.h"
#include "map/mappainter.h"
#include "map/terrain.h"
#include "modpacker/kvmodpackercommand.h"
#include "properties/panelrows.h"
#include "json/jsoncodepage.h"
#include "json/jsonmembers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <utility>

namespace {

constexpr int TreeWidth = 175;
constexpr int PanelWidth = 190;
constexpr int SideMaximumWidth = 300;
constexpr int SplitterWidth = 5;
constexpr QSize InitialSize(800, 600);
constexpr std::chrono::milliseconds ActionUpdateInterval(100);

} // namespace

// One row per command: what the menus show and what runs it.
struct TKVFormMain::ActionRow
{
    QAction *TKVFormMain::*Field;
    const char *Name;
    const char *Caption;
    const char *Hint;
    const char *Shortcut;
    int Icon;
    const char *Category;
    void (TKVFormMain::*Execute)();
    // nullptr: always enabled.
    bool (TKVFormMain::*Update)() const;
    bool Disabled; // created disabled, and nothing enables it
};

const TKVFormMain::ActionRow TKVFormMain::ActionRows[] = {
    {&TKVFormMain::KVASave, "KVASave", "Menté&s", "Save", "Ctrl+S", 0, "", &TKVFormMain::KVASaveExecute, nullptr,
     false},
    {&TKVFormMain::KVAReload, "KVAReload", "Új&ratöltés", "", "Ctrl+R", 1, "", &TKVFormMain::KVAReloadExecute, nullptr,
     false},
    {&TKVFormMain::KVAClose, "KVAClose", "Kilépés", "", "Ctrl+Q", 11, "", &TKVFormMain::KVACloseExecute, nullptr,
     false},
    {&TKVFormMain::KVAAddItem, "KVAAddItem", "Elem hozzáadása", "", "", 0, "", &TKVFormMain::KVAAddItemExecute,
     &TKVFormMain::KVAAddItemUpdate, false},
    {&TKVFormMain::KVARemoveItem, "KVARemoveItem", "Elem törlése", "", "", 1, "", &TKVFormMain::KVARemoveItemExecute,
     &TKVFormMain::KVARemoveItemUpdate, false},
    {&TKVFormMain::KVASynEdit, "KVASynEdit", "Forrá&s szerkesztése", "", "Ctrl+U", 2, "",
     &TKVFormMain::KVASynEditExecute, &TKVFormMain::KVASynEditUpdate, false},
    {&TKVFormMain::KVACoords, "KVACoords", "&Koordináták", "", "", 4, "", &TKVFormMain::KVACoordsExecute,
     &TKVFormMain::KVACoordsUpdate, false},
    {&TKVFormMain::KVAModPacker, "KVAModPacker", "&Mod csomagoló", "", "", 3, "", &TKVFormMain::KVAModPackerExecute,
     nullptr, false},
    {&TKVFormMain::KVAStartGame, "KVAStartGame", "", "Játék indítása", "", 5, "", &TKVFormMain::KVAStartGameExecute,
     &TKVFormMain::KVAStartGameUpdate, false},
    {&TKVFormMain::KVAStartGameWindowed, "KVAStartGameWindowed", "", "Játék indítása ablakban", "", 6, "",
     &TKVFormMain::KVAStartGameWindowedExecute, &TKVFormMain::KVAStartGameUpdate, false},
    {&TKVFormMain::KVAShowModHelp, "KVAShowModHelp", "Leírás a modok készítéséhez", "", "", 7, "Help",
     &TKVFormMain::KVAShowModHelpExecute, nullptr, true},
    {&TKVFormMain::KVAShowMods, "KVAShowMods", "Modok letöltése", "", "", 8, "Help", &TKVFormMain::KVAShowModsExecute,
     nullptr, true},
    {&TKVFormMain::KVAShowKarvelinPage, "KVAShowKarvelinPage", "Karvelin weboldala", "", "", 8, "Help",
     &TKVFormMain::KVAShowKarvelinPageExecute, nullptr, true},
    {&TKVFormMain::KVAShowKarvelinForum, "KVAShowKarvelinForum", "Karvelin fóruma", "", "", 8, "Help",
     &TKVFormMain::KVAShowKarvelinForumExecute, nullptr, false},
    {&TKVFormMain::KVAShowAbout, "KVAShowAbout", "A Karvelin névjegye", "", "", 12, "Help",
     &TKVFormMain::KVAShowAboutExecute, nullptr, false},
};

TKVFormMain::TKVFormMain(QWidget *parent)
    : QMainWindow(parent)
    , m_document(std::make_unique<TJSONObject>(nullptr))
{
    setWindowTitle(Caption);
    CreateActions();
    CreateLayout();
    CreateMenus();
    CreateFixedNodes();

    Guarded([this] { LoadDocument(DocumentFileName); });
    GameRoot->setExpanded(true);
    MapRoot->setExpanded(true);
    m_treeView->setCurrentItem(GameRoot);

    resize(InitialSize);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // Enabled states follow the document and the selection while the
    // application is idle; menus and keys refresh them before they act.
    auto *actionUpdates = new QTimer(this);
    connect(actionUpdates, &QTimer::timeout, this, &TKVFormMain::UpdateActions);
    actionUpdates->start(ActionUpdateInterval);
}

TKVFormMain::~TKVFormMain()
{
    // The tool window saves its store as it goes.
    delete m_coordsForm;
    // Nodes point into the document: they go before it does.
    m_treeView->clear();
    m_document.reset();
}

void TKVFormMain::CreateActions()
{
    for (const ActionRow &row : ActionRows) {
        auto *action = new QAction(KVIcons::Menu(row.Icon), QString::fromUtf8(row.Caption), this);
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setIconVisibleInMenu(true);
        if (*row.Hint)
            action->setToolTip(QString::fromUtf8(row.Hint));
        if (*row.Shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
        action->setProperty("category", QString::fromLatin1(row.Category));
        action->setEnabled(!row.Disabled);
        if (row.Execute) {
            // The enabled state is refreshed before the command runs: a
            // command that has become unavailable since does nothing.
            const auto execute = row.Execute;
            const auto update = row.Update;
            connect(action, &QAction::triggered, this, [this, action, execute, update] {
                if (update && !(this->*update)()) {
                    action->setEnabled(false);
                    return;
                }
                Guarded([&] { (this->*execute)(); });
            });
        }
        this->*row.Field = action;
        addAction(action);
    }
}

void TKVFormMain::UpdateActions()
{
    for (const ActionRow &row : ActionRows) {
        if (row.Update)
            (this->*row.Field)->setEnabled((this->*row.Update)());
    }
}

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
    barStyle->setParent(bar);
    bar->setStyle(barStyle);

    QMenu *file = bar->addMenu(KVIcons::Menu(9), QStringLiteral("Fájl"));
    file->addAction(KVASave);
    file->addAction(KVAReload);
    file->addSeparator();
    file->addAction(KVAClose);

    QMenu *tools = bar->addMenu(KVIcons::Menu(10), QStringLiteral("Eszközök"));
    tools->addAction(KVASynEdit);
    tools->addAction(KVACoords);
    tools->addAction(KVAModPacker);

    QMenu *help = bar->addMenu(KVIcons::Menu(7), QStringLiteral("Súgó"));
    help->addAction(KVAShowModHelp);
    help->addAction(KVAShowMods);
    help->addSeparator();
    help->addAction(KVAShowKarvelinPage);
    help->addAction(KVAShowKarvelinForum);
    help->addSeparator();
    help->addAction(KVAShowAbout);

    for (QMenu *menu : {file, tools, help})
        connect(menu, &QMenu::aboutToShow, this, &TKVFormMain::UpdateActions);

    // The two icon-only start entries stand at the right end of the menu bar.
    auto *startButtons = new QWidget(bar);
    startButtons->setObjectName(QStringLiteral("KVStartGameButtons"));
    auto *layout = new QHBoxLayout(startButtons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QAction *action : {KVAStartGameWindowed, KVAStartGame}) {
        auto *button = new QToolButton(startButtons);
        button->setDefaultAction(action);
        button->setAccessibleName(action->toolTip());
        button->setAutoRaise(true);
        layout->addWidget(button);
    }
    bar->setCornerWidget(startButtons, Qt::TopRightCorner);

    m_treePopup = new QMenu(this);
    m_treePopup->setObjectName(QStringLiteral("KVTreeViewPopup"));
    m_treePopup->addAction(KVAAddItem);
    m_treePopup->addAction(KVARemoveItem);
    KVAAddItem->setIcon(KVIcons::Popup(0));
    KVARemoveItem->setIcon(KVIcons::Popup(1));
    connect(m_treePopup, &QMenu::aboutToShow, this, &TKVFormMain::UpdateActions);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_treeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_treePopup->popup(m_treeView->viewport()->mapToGlobal(pos)); });
}

void TKVFormMain::CreateLayout()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("KVSplitter"));
    splitter->setHandleWidth(SplitterWidth);
    splitter->setChildrenCollapsible(false);

    m_treeView = new TKVTreeView(splitter);
    m_treeView->setObjectName(QStringLiteral("KVTreeView"));
    m_treeView->setHeaderHidden(true);
    m_treeView->setRootIsDecorated(true);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setFrameShape(QFrame::NoFrame);
    QPalette treePalette = m_treeView->palette();
    treePalette.setColor(QPalette::Base, treePalette.color(QPalette::Button));
    m_treeView->setPalette(treePalette);
    m_treeView->setMaximumWidth(SideMaximumWidth);
    m_treeView->setIconSize(QSize(16, 16));
    connect(m_treeView, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { KVTreeViewChange(); }); });
    m_treeView->OnKeyDown = [this](int key) { KVTreeViewKeyDown(key); };
    m_treeView->OnDragOver = [this](QTreeWidgetItem *target) { return KVTreeViewDragOver(target); };
    m_treeView->OnDragDrop = [this](QTreeWidgetItem *target) { KVTreeViewDragDrop(target); };

    m_mapControl = new TKVMapControl(splitter);
    m_mapControl->setObjectName(QStringLiteral("MapControl"));
    m_mapControl->MapImage = &m_mapImage;
    m_mapControl->OnPaint = [this](QPainter &painter) { MapControlPaint(painter); };
    m_mapControl->OnMapClick = [this](const TMapMouseEvent &event) {
        MapControlClick(event, *m_mapControl, *this, *m_properties, *m_treeView);
    };

    // The panel scrolls up and down when the window is too low for its rows.
    auto *panelScroll = new QScrollArea(splitter);
    panelScroll->setObjectName(QStringLiteral("KVPanelScroll"));
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setWidgetResizable(true);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelScroll->setMaximumWidth(SideMaximumWidth);
    m_panel = new QWidget(panelScroll);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_properties = new TKVPropertyPanel(m_panel, *this);
    panelScroll->setWidget(m_panel);

    splitter->addWidget(m_treeView);
    splitter->addWidget(m_mapControl);
    splitter->addWidget(panelScroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({TreeWidth, InitialSize.width() - TreeWidth - PanelWidth - 2 * SplitterWidth, PanelWidth});
    setCentralWidget(splitter);
}

void TKVFormMain::CreateFixedNodes()
{
    struct FixedNode
    {
        TTreeNodeJSON *TKVFormMain::*Field;
        TItemKind Kind;
        TTreeNodeJSON *TKVFormMain::*Parent; // nullptr: top level
    };
    static constexpr FixedNode Nodes[] = {
        {&TKVFormMain::GameRoot, TItemKind::GameRoot, nullptr},
        {&TKVFormMain::MenuCamerasRoot, TItemKind::MenuCamerasRoot, &TKVFormMain::GameRoot},
        {&TKVFormMain::VehiclesRoot, TItemKind::VehiclesRoot, &TKVFormMain::GameRoot},
        {&TKVFormMain::HatsRoot, TItemKind::HatsRoot, &TKVFormMain::GameRoot},
        {&TKVFormMain::LightNode, TItemKind::Light, &TKVFormMain::GameRoot},
        {&TKVFormMain::FogNode, TItemKind::Fog, &TKVFormMain::GameRoot},
        {&TKVFormMain::MapRoot, TItemKind::MapRoot, nullptr},
        {&TKVFormMain::BuildingsRoot, TItemKind::BuildingsRoot, &TKVFormMain::MapRoot},
        {&TKVFormMain::TeleportsRoot, TItemKind::TeleportsRoot, &TKVFormMain::MapRoot},
        {&TKVFormMain::TerrainMRoot, TItemKind::TerrainMRoot, &TKVFormMain::MapRoot},
    };
    for (const FixedNode &node : Nodes) {
        QTreeWidgetItem *parent =
            node.Parent ? static_cast<QTreeWidgetItem *>(this->*node.Parent) : m_treeView->invisibleRootItem();
        this->*node.Field = AddNode(parent, node.Kind, ItemKindInfo(node.Kind).Caption, nullptr, nullptr);
    }
}

TTreeNodeJSON *TKVFormMain::AddNode(QTreeWidgetItem *parent, TItemKind kind, const std::string &caption,
                                    TJSONString *key, TJSONStreamClass *value)
{
    std::unique_ptr<TTreeNodeJSON> node = CreateNode(kind);
    node->setText(0, QString::fromStdString(caption));
    node->setIcon(0, KVIcons::Tree(ItemKindInfo(kind).Icon));
    node->JSON = value;
    node->JSONKey = key;
    TTreeNodeJSON *added = node.get();
    parent->addChild(node.release());
    return added;
}

TTreeNodeJSON *TKVFormMain::SectionNode(TItemKind section) const
{
    switch (section) {
    case TItemKind::BuildingsRoot:
        return BuildingsRoot;
    case TItemKind::TerrainMRoot:
        return TerrainMRoot;
    case TItemKind::TeleportsRoot:
        return TeleportsRoot;
    case TItemKind::VehiclesRoot:
        return VehiclesRoot;
    case TItemKind::MenuCamerasRoot:
        return MenuCamerasRoot;
    case TItemKind::HatsRoot:
        return HatsRoot;
    default:
        return nullptr;
    }
}

void TKVFormMain::BuildTree()
{
    // An item node is about to go: nothing stays selected, as the tree would
    // otherwise move the selection to a neighbour.
    if (const TTreeNodeJSON *selected = SelectedNode(); selected && selected->JSON)
        m_treeView->setCurrentItem(nullptr);
    // Every section is emptied first: a build that stops on a wrong-typed
    // entry must not leave nodes that point at values already freed.
    for (const TItemKind section : ItemSections) {
        TTreeNodeJSON *node = SectionNode(section);
        qDeleteAll(node->takeChildren());
        node->setExpanded(false);
    }
    for (const TItemKind section : ItemSections) {
        TTreeNodeJSON *sectionNode = SectionNode(section);
        for (const TItemEntry &entry : SectionItems(m_document.get(), section)) {
            TTreeNodeJSON *node = AddNode(sectionNode, entry.Kind, entry.Caption, entry.Key, entry.Value);
            for (const TItemEntry &child : entry.Children)
                AddNode(node, child.Kind, child.Caption, child.Key, child.Value);
        }
    }
}

TTreeNodeJSON *TKVFormMain::SelectedNode() const
{
    return static_cast<TTreeNodeJSON *>(m_treeView->currentItem());
}

void TKVFormMain::LoadDocument(const QString &fileName)
{
    m_documentFileUnreadable = false;
    try {
        const TJSONCodePageScope conversion;
        m_document->LoadFromFile(fileName);
    } catch (const std::exception &error) {
        ShowMessage(this, QStringLiteral("Hiba a JSON betöltése közben: ") + QString::fromUtf8(error.what()));
        m_document->Names.Clear();
        m_document->Values.Clear();
        m_documentFileUnreadable = QFile::exists(fileName);
    }
    const int seed = RoundHalfEven(GetNum(m_document.get(), "random_seed", ClassicMapSeed));
    m_noise.SetSeed(seed);
    if (seed == ClassicMapSeed)
        LoadMapImage();
    else
        GenerateTerrain();
    BuildTree();
    m_properties->LoadPanelValues();
    m_mapControl->update();
}

void TKVFormMain::LoadMapImage()
{
    // The ready-made picture of the classic map. Without a readable one the
    // preview is generated, so the load always goes on with a map.
    if (!m_mapImage.load(ClassicMapFileName))
        GenerateTerrain();
}

void TKVFormMain::GenerateTerrain()
{
    ::GenerateTerrain(m_mapImage, m_noise, m_document.get());
}

void TKVFormMain::SeedChanged(int seed)
{
    m_noise.SetSeed(seed);
}

TWorldPoint TKVFormMain::ViewCenter() const
{
    return {m_mapControl->ViewCenter(0), m_mapControl->ViewCenter(1)};
}

void TKVFormMain::RepaintMap()
{
    m_mapControl->update();
}

void TKVFormMain::KeepUnreadableDocument()
{
    if (!m_documentFileUnreadable)
        return;
    SaveFileAtomically(UnreadableBackupFileName, ReadWholeFile(DocumentFileName));
    m_documentFileUnreadable = false;
}

void TKVFormMain::KVASaveExecute()
{
    KeepUnreadableDocument();
    const TJSONCodePageScope conversion;
    m_document->SaveToFile(DocumentFileName);
}

void TKVFormMain::KVAReloadExecute()
{
    LoadDocument(DocumentFileName);
}

void TKVFormMain::KVACloseExecute()
{
    close();
}

bool TKVFormMain::FormCloseQuery()
{
    return MessageDlgCustom(Caption, QStringLiteral("Tényleg ki szeretnél lépni?"), QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No, {QStringLiteral("Igen"), QStringLiteral("Nem")})
           == QMessageBox::Yes;
}

void TKVFormMain::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TKVFormMain::KVAAddItemUpdate() const
{
    const TTreeNodeJSON *node = SelectedNode();
    return node && ItemKindInfo(node->Kind()).Adds.has_value();
}

bool TKVFormMain::KVARemoveItemUpdate() const
{
    const TTreeNodeJSON *node = SelectedNode();
    return node && ItemKindInfo(node->Kind()).Removable;
}

void TKVFormMain::KVACoordsExecute()
{
    m_coordsForm = new TKVFormCoords(this, *m_mapControl);
    m_coordsForm->OnApply = [this](TKVFormCoords *) { KVFormCoordsApply(); };
    m_coordsForm->move(geometry().center() - m_coordsForm->rect().center());
    m_coordsForm->show();
}

TKVFormCoords *TKVFormMain::CoordsForm() const
{
    return m_coordsForm;
}

bool TKVFormMain::KVACoordsUpdate() const
{
    return !m_coordsForm;
}

void TKVFormMain::KVFormCoordsApply()
{
    static constexpr std::pair<const char *, int> Fields[] = {{"x", PanelTags::X},
                                                              {"y", PanelTags::Y},
                                                              {"z", PanelTags::Z},
                                                              {"angleV", PanelTags::AngleV},
                                                              {"angleH", PanelTags::AngleH}};
    if (const TJSONObject *current = m_coordsForm ? m_coordsForm->Current() : nullptr) {
        for (const auto &[key, tag] : Fields)
            m_properties->SetNumber(tag, GetNum(const_cast<TJSONObject *>(current), key, 0));
    }
    m_mapControl->update();
}

void TKVFormMain::KVASynEditExecute()
{
    TKVFormSynEdit editor(this);
    const QScopedValueRollback open(m_synEditForm, &editor);
    editor.OnApply = [this](TKVFormSynEdit *sender, QString &error) { return ApplySource(sender, error); };
    editor.ShowDocument(*m_document);
    editor.exec();
}

bool TKVFormMain::KVASynEditUpdate() const
{
    return !m_synEditForm;
}

bool TKVFormMain::ApplySource(TKVFormSynEdit *sender, QString &error)
{
    error.clear();
    std::unique_ptr<TJSONObject> document;
    try {
        document = sender->ReadDocument();
    } catch (const EJSONException &failure) {
        error = QString::fromUtf8(failure.what());
        return false;
    }
    // The old document goes after the rebuild, so no node ever points into
    // freed values, not even when the rebuild stops on a wrong-typed section.
    const std::unique_ptr<TJSONObject> old = std::exchange(m_document, std::move(document));
    BuildTree();
    m_properties->LoadPanelValues();
    m_mapControl->update();
    return true;
}

void TKVFormMain::KVAStartGameExecute()
{
    KVASaveExecute();
    StartGame(false);
}

void TKVFormMain::KVAStartGameWindowedExecute()
{
    KVASaveExecute();
    StartGame(true);
}

bool TKVFormMain::KVAStartGameUpdate() const
{
    return !m_gameProcess.Running();
}

void TKVFormMain::StartGame(bool windowed)
{
    m_gameProcess.Execute(GameProgram, windowed ? QStringList{GameWindowedArgument} : QStringList{});
    // At once, not at the next idle refresh: a second click must not start a second game.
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

void TKVFormMain::KVTreeViewChange()
{
    m_properties->BuildPanel();
    m_mapControl->update();
}

void TKVFormMain::KVTreeViewKeyDown(int key)
{
    if (key == Qt::Key_Insert)
        ExecuteAction(KVAAddItem);
    else if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        ExecuteAction(KVARemoveItem);
}

bool TKVFormMain::KVTreeViewDragOver(QTreeWidgetItem *target) const
{
    const TTreeNodeJSON *selected = SelectedNode();
    return target && selected && target != selected && target->type() == selected->type();
}

void TKVFormMain::KVTreeViewDragDrop(QTreeWidgetItem *targetItem)
{
    TTreeNodeJSON *source = SelectedNode();
    auto *target = static_cast<TTreeNodeJSON *>(targetItem);
    if (!SwapItems(source->JSON, target->JSON)) {
        ShowMessage(this, QStringLiteral("parent error"));
        return;
    }
    {
        // The selection stays on the dragged node, so the nodes trade places quietly.
        const QSignalBlocker quiet(m_treeView);
        QTreeWidgetItem *parent = source->parent();
        const int a = parent->indexOfChild(source);
        const int b = parent->indexOfChild(target);
        const bool sourceExpanded = source->isExpanded();
        const bool targetExpanded = target->isExpanded();
        QTreeWidgetItem *later = parent->takeChild(std::max(a, b));
        QTreeWidgetItem *earlier = parent->takeChild(std::min(a, b));
        parent->insertChild(std::min(a, b), later);
        parent->insertChild(std::max(a, b), earlier);
        source->setExpanded(sourceExpanded);
        target->setExpanded(targetExpanded);
        m_treeView->setCurrentItem(source);
    }
    m_mapControl->update();
}

void TKVFormMain::KVAAddItemExecute()
{
    const TItemKind kind = *ItemKindInfo(SelectedNode()->Kind()).Adds;
    const TItemEntry item = AddItem(m_document.get(), kind, m_mapControl->ViewCenter(0), m_mapControl->ViewCenter(1));
    TTreeNodeJSON *section = SectionNode(*ItemKindInfo(kind).Section);
    TTreeNodeJSON *node = AddNode(section, item.Kind, item.Caption, item.Key, item.Value);
    section->setExpanded(true);
    m_treeView->setCurrentItem(node);
    m_treeView->scrollToItem(node);
}

void TKVFormMain::KVARemoveItemExecute()
{
    TTreeNodeJSON *node = SelectedNode();
    RemoveItem(node->JSON, node->JSONKey);
    QTreeWidgetItem *parent = node->parent();
    int index = parent->indexOfChild(node);
    delete node;
    if (index > parent->childCount() - 1)
        index = parent->childCount() - 1;
    m_treeView->setCurrentItem(index >= 0 ? parent->child(index) : parent);
}

void TKVFormMain::KVAModPackerExecute()
{
    // The data file on disk must hold the document before it is compared.
    RunModPacker(this, m_document.get(), [this] { KVASaveExecute(); });
}

void TKVFormMain::MapControlPaint(QPainter &painter)
{
    TMapSelection selection;
    if (const TTreeNodeJSON *node = SelectedNode()) {
        selection.Kind = node->Kind();
        selection.Item = node->JSON;
        selection.Current = m_properties->CurrentPosition();
    }
    if (const TJSONObject *coordinate = m_coordsForm ? m_coordsForm->Current() : nullptr) {
        auto *point = const_cast<TJSONObject *>(coordinate);
        selection.Coordinate = TWorldPoint{GetNum(point, "x", 0), GetNum(point, "z", 0)};
    }
    painter.drawImage(0, 0,
                      PaintMap(m_mapControl->size(), m_mapControl->View(), m_mapImage, m_document.get(), selection));
}
