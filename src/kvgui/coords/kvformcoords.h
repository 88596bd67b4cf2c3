// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/coords/coordstore.h"
#include "kvcore/coords/gamelogfollower.h"
#include "kvcore/map/viewtransform.h"
#include "kvgui/coords/coordlistmodel.h"

#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QToolButton;
class QTreeView;

// The coordinates tool: a small stay-on-top window listing the coordinates
// that the running game wrote to its log, one of which is shown on the map
// and can be applied to the selected item. The store is read when the window
// opens and saved when it goes away; while it is open, the lines that the game
// appends to its log join the list.
class TKVFormCoords : public QWidget
{
    Q_OBJECT

public:
    static inline const QString LogFileName = QStringLiteral("log.txt");
    static constexpr qreal TranslucentOpacity = 200.0 / 255.0;
    // How often the log is looked at where the file watcher misses appends.
    static constexpr int FollowPollMs = 500;

    // Shows a line of news about the store or the log where the user sees
    // it; the window is too small for one of its own.
    using TShowStatus = std::function<void(const QString &text)>;

    explicit TKVFormCoords(QWidget *owner, TShowStatus showStatus = {});
    ~TKVFormCoords() override;

    // The coordinate selected in the list, or nullptr.
    const TJSONObject *Current() const { return m_current; }
    TJSONObject &Coords() { return m_store.Coords; }

    void KVARefreshExecute();
    void KVARemoveExecute();
    void KVAApplyUpdate();

Q_SIGNALS:
    // The user asks to copy the current coordinate into the selected item.
    void Apply();
    // Another coordinate (or none) is current: where it lies on the map.
    void CurrentChanged(std::optional<TWorldPoint> place);

protected:
    void changeEvent(QEvent *event) override;
    void AnnounceCurrent();
    void resizeEvent(QResizeEvent *event) override;

private:
    QTreeView *TreeView1 = nullptr;

    QAction *KVARefresh = nullptr;
    QAction *KVAApply = nullptr;
    QAction *KVARemove = nullptr;

    void ReadLogAndSync();
    void FollowLog();
    void ReportUnreadableMembers();
    void ReportCutName();
    void TreeView1Change();

    TCoordStore m_store;
    TCoordListModel m_rows{m_store.Coords, nullptr};
    TGameLogFollower m_log{LogFileName};
    QFileSystemWatcher m_logWatcher;
    QTimer m_logPoll;
    const TJSONObject *m_current = nullptr;
    TShowStatus m_showStatus;
    bool m_cutNameReported = false;
    QToolButton *m_buttons[3] = {};
};
