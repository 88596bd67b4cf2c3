// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/coords/kvformcoords.h"

#include "kvcore/coords/gamelog.h"
#include "kvcore/map/itemmappoint.h"
#include "kvgui/common/kverrordialog.h"
#include "kvgui/common/kvicons.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeView>

namespace {

constexpr QSize ClientSize(120, 191);
constexpr QSize MinimumSize(120, 120);
constexpr QSize MaximumSize(240, 480);
// The buttons form a strip of this height along the bottom, laid out by resizeEvent.
constexpr int ButtonHeight = 30;
constexpr int ButtonWidth = 40;

// %1 receives the name of the member that could not be read.
const QString UnreadableMember = QStringLiteral("A koordinátafájl „%1” eleme nem olvasható, kihagyva.");
// Both %1 take MaxCoordNameLength.
const QString CutName = QStringLiteral("A naplóban egy név hosszabb %1 karakternél; az első %1 karaktere maradt meg.");

} // namespace

TKVFormCoords::TKVFormCoords(QWidget *owner, TShowStatus showStatus)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_showStatus(std::move(showStatus))
{
    setObjectName(QStringLiteral("KVFormCoords"));
    setWindowTitle(QStringLiteral("Koordináták"));
    // Closing deletes the window, which runs the destructor that saves the store.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(MinimumSize);
    setMaximumSize(MaximumSize);
    resize(ClientSize);

    TreeView1 = new QTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setIconSize(QSize(16, 16));
    // Every row is one line: the view need not measure a long list row by row.
    TreeView1->setUniformRowHeights(true);
    TreeView1->setModel(&m_rows);
    QPalette palette = TreeView1->palette();
    // The list takes the button colour as its background, so it blends with the small window.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    TreeView1->setPalette(palette);
    // The selection model exists only once the model is set, so this connect must follow setModel.
    connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TKVFormCoords::TreeView1Change);

    // One row per toolbar action: the member that receives it, its handler, and nullptr for the
    // action that only emits Apply.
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
        // Each trigger first refreshes the enabled state from the current row, then runs its
        // handler or emits Apply.
        ConnectAction(action, &QAction::triggered, this, [this, execute] {
            KVAApplyUpdate();
            if (execute)
                (this->*execute)();
            else
                Q_EMIT Apply();
        });
        // Stored through the member pointer, so that KVAApplyUpdate can reach KVAApply and
        // KVARemove.
        this->*row.Field = action;
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAccessibleName(action->toolTip());
        button->setIconSize(QSize(16, 16));
        // Buttons keep the table's order: refresh left, apply in the middle, remove right.
        m_buttons[index++] = button;
    }

    // A failed load is reported, but the window still opens on whatever the store holds.
    const std::optional<std::string> loadError = m_store.Load();
    if (loadError)
        ShowApplicationError(QString::fromStdString(*loadError));
    ReportUnreadableMembers();
    ReadLogAndSync();
    // Runs after the actions exist; with no current row yet, it disables Apply and Remove.
    KVAApplyUpdate();

    connect(&m_logWatcher, &QFileSystemWatcher::fileChanged, this, &TKVFormCoords::FollowLog);
    connect(&m_logPoll, &QTimer::timeout, this, &TKVFormCoords::FollowLog);
    // Watcher and timer both call FollowLog; the direct call below adds the watched path at once
    // when the log already exists.
    m_logPoll.start(FollowPollMs);
    FollowLog();
}

TKVFormCoords::~TKVFormCoords()
{
    // The list reads the store and its rows: it goes before they do.
    delete TreeView1;
    // Saving goes through RunAction, keeping its handling of failures out of the destructor.
    RunAction([this] { m_store.Save(); });
}

void TKVFormCoords::ReadLogAndSync()
{
    RunAction([this] {
        // The guard reports a cut name even when ReadAll leaves the lambda by an exception.
        const auto reportCut = qScopeGuard([this] { ReportCutName(); });
        m_log.ReadAll(m_store.Coords);
        m_rows.Sync();
    });
}

void TKVFormCoords::FollowLog()
{
    // A log that the game replaced is a new file to the watcher.
    if (m_logWatcher.files().isEmpty() && QFile::exists(LogFileName))
        m_logWatcher.addPath(LogFileName);
    RunAction([this] {
        const auto reportCut = qScopeGuard([this] { ReportCutName(); });
        // Nothing appended: no Sync and no signal.
        if (!m_log.ReadAppended(m_store.Coords))
            return;
        m_rows.Sync();
        // The current coordinate may have been found again at another place.
        AnnounceCurrent();
    });
}

void TKVFormCoords::ReportUnreadableMembers()
{
    QStringList lines;
    for (const std::string &name : m_store.UnreadableNames())
        lines.append(UnreadableMember.arg(QString::fromStdString(name)));
    // All unreadable names go out as one status line; nothing is shown without a status callback.
    if (!lines.isEmpty() && m_showStatus)
        m_showStatus(lines.join(QLatin1Char(' ')));
}

// Once: the same log is read again at every refresh.
void TKVFormCoords::ReportCutName()
{
    if (m_cutNameReported || !m_log.NameWasCut())
        return;
    m_cutNameReported = true;
    if (m_showStatus)
        m_showStatus(CutName.arg(MaxCoordNameLength));
}

void TKVFormCoords::KVARefreshExecute()
{
    ReadLogAndSync();
}

void TKVFormCoords::KVARemoveExecute()
{
    const QModelIndex current = TreeView1->currentIndex();
    if (!current.isValid())
        return;
    // Nothing may point at the value once it is freed.
    TreeView1->setCurrentIndex(current.siblingAtRow(current.row() - 1));
    m_rows.Remove(current.row());
}

void TKVFormCoords::KVAApplyUpdate()
{
    const bool selected = TreeView1->currentIndex().isValid();
    // Both actions need a current row to act on.
    KVAApply->setEnabled(selected);
    KVARemove->setEnabled(selected);
}

void TKVFormCoords::AnnounceCurrent()
{
    Q_EMIT CurrentChanged(WorldPointOf(m_current));
}

void TKVFormCoords::TreeView1Change()
{
    // m_current points straight into the store; an invalid index gives nullptr.
    m_current = m_rows.Coordinate(TreeView1->currentIndex());
    KVAApplyUpdate();
    AnnounceCurrent();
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
    // At 120 by 191 the list is 161 high, the buttons start at 160 and are 40 wide each: refresh
    // at 0, apply at 40 with width 120 − 80, remove at 80.
    TreeView1->setGeometry(0, 0, w, h - ButtonHeight);
    const int buttonTop = h - ButtonHeight - 1;
    m_buttons[0]->setGeometry(0, buttonTop, ButtonWidth, ButtonHeight);
    m_buttons[1]->setGeometry(ButtonWidth, buttonTop, w - 2 * ButtonWidth, ButtonHeight);
    m_buttons[2]->setGeometry(w - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
    QWidget::resizeEvent(event);
}
