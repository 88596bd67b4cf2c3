// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/coords/kvformcoords.h"

#include "kvgui/common/kverrordialog.h"
#include "kvgui/common/kvicons.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr QSize ClientSize(120, 191);
constexpr QSize MinimumSize(120, 120);
constexpr QSize MaximumSize(240, 480);
constexpr int ButtonHeight = 30;
constexpr int ButtonWidth = 40;
constexpr int CoordinateIcon = 4; // the menu's coordinates picture

} // namespace

QVariant TCoordNode::data(int column, int role) const
{
    if (role == Qt::ToolTipRole)
        return QTreeWidgetItem::data(column, Qt::DisplayRole);
    if (role == Qt::DecorationRole)
        return KVIcons::Menu(CoordinateIcon);
    return TTreeNodeJSON::data(column, role);
}

TKVFormCoords::TKVFormCoords(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("KVFormCoords"));
    setWindowTitle(QStringLiteral("Koordináták"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(MinimumSize);
    setMaximumSize(MaximumSize);
    resize(ClientSize);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setIconSize(QSize(16, 16));
    QPalette palette = TreeView1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    TreeView1->setPalette(palette);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TKVFormCoords::TreeView1Change);

    const struct
    {
        QAction *TKVFormCoords::*Field;
        const char *Name;
        QIcon Icon;
        const char *Hint; // the buttons show only their glyph
        void (TKVFormCoords::*Execute)();
    } actions[] = {
        {&TKVFormCoords::KVARefresh, "KVARefresh", KVIcons::Menu(1), "Frissítés", &TKVFormCoords::KVARefreshExecute},
        {&TKVFormCoords::KVAApply, "KVAApply", KVIcons::Tree(2), "Alkalmazás", nullptr},
        {&TKVFormCoords::KVARemove, "KVARemove", KVIcons::Popup(1), "Törlés", &TKVFormCoords::KVARemoveExecute},
    };
    int index = 0;
    for (const auto &row : actions) {
        auto *action = new QAction(row.Icon, QString(), this);
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setToolTip(QString::fromUtf8(row.Hint));
        const auto execute = row.Execute;
        connect(action, &QAction::triggered, this, [this, execute] {
            KVAApplyUpdate();
            Guarded([&] {
                if (execute)
                    (this->*execute)();
                else
                    Q_EMIT Apply();
            });
        });
        this->*row.Field = action;
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAccessibleName(action->toolTip());
        button->setIconSize(QSize(16, 16));
        m_buttons[index++] = button;
    }

    const std::optional<std::string> loadError = m_store.Load();
    if (loadError)
        ShowApplicationError(QString::fromStdString(*loadError));
    ReadLogAndSync();
    KVAApplyUpdate();

    connect(&m_logWatcher, &QFileSystemWatcher::fileChanged, this, &TKVFormCoords::FollowLog);
    connect(&m_logPoll, &QTimer::timeout, this, &TKVFormCoords::FollowLog);
    m_logPoll.start(FollowPollMs);
    FollowLog();
}

TKVFormCoords::~TKVFormCoords()
{
    // Nodes point into the store.
    m_current = nullptr;
    TreeView1->clear();
    Guarded([this] { m_store.Save(); });
}

void TKVFormCoords::ReadLogAndSync()
{
    Guarded([this] {
        m_log.ReadAll(m_store.Coords);
        SyncTree();
    });
}

void TKVFormCoords::FollowLog()
{
    // A log that the game replaced is a new file to the watcher.
    if (m_logWatcher.files().isEmpty() && QFile::exists(LogFileName))
        m_logWatcher.addPath(LogFileName);
    Guarded([this] {
        if (!m_log.ReadAppended(m_store.Coords))
            return;
        SyncTree();
        // The current coordinate may have been found again at another place.
        Q_EMIT CurrentChanged();
    });
}

void TKVFormCoords::KVARefreshExecute()
{
    ReadLogAndSync();
}

void TKVFormCoords::SyncTree()
{
    QSet<const TJSONStreamClass *> shown;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        shown.insert(static_cast<TCoordNode *>(*it)->JSON);
    // Added at once: one by one, the tree would lay itself out for each.
    QList<QTreeWidgetItem *> added;
    const int count = m_store.Coords.Count();
    for (int i = 0; i < count; ++i) {
        TJSONStreamClass *value = m_store.Coords.ValueAt(i);
        if (shown.contains(value))
            continue;
        auto *node = new TCoordNode;
        node->setText(0, QString::fromStdString(m_store.Coords.NameAt(i)->Value));
        node->JSON = value;
        added.append(node);
    }
    TreeView1->addTopLevelItems(added);
}

void TKVFormCoords::KVARemoveExecute()
{
    auto *node = static_cast<TCoordNode *>(TreeView1->currentItem());
    if (!node)
        return;
    QTreeWidgetItem *previous = TreeView1->itemAbove(node);
    const int index = m_store.Coords.Values.IndexOf(node->JSON);
    // Nothing may point at the value once it is freed.
    m_current = nullptr;
    TreeView1->setCurrentItem(previous);
    delete node;
    m_store.Coords.Values.Delete(index);
    m_store.Coords.Names.Delete(index);
}

void TKVFormCoords::KVAApplyUpdate()
{
    const bool selected = TreeView1->currentItem() != nullptr;
    KVAApply->setEnabled(selected);
    KVARemove->setEnabled(selected);
}

void TKVFormCoords::TreeView1Change()
{
    const auto *node = static_cast<const TCoordNode *>(TreeView1->currentItem());
    m_current = node ? static_cast<const TJSONObject *>(node->JSON) : nullptr;
    KVAApplyUpdate();
    Q_EMIT CurrentChanged();
}

void TKVFormCoords::changeEvent(QEvent *event)
{
    // Translucent while another window has the focus, so the map shows through.
    if (event->type() == QEvent::ActivationChange)
        setWindowOpacity(isActiveWindow() ? 1.0 : TranslucentOpacity);
    QWidget::changeEvent(event);
}

void TKVFormCoords::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    const int h = height();
    TreeView1->setGeometry(0, 0, w, h - ButtonHeight);
    const int buttonTop = h - ButtonHeight - 1;
    m_buttons[0]->setGeometry(0, buttonTop, ButtonWidth, ButtonHeight);
    m_buttons[1]->setGeometry(ButtonWidth, buttonTop, w - 2 * ButtonWidth, ButtonHeight);
    m_buttons[2]->setGeometry(w - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
    QWidget::resizeEvent(event);
}
