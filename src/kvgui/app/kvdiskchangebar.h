// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/filestamp.h"
#include "kvgui/common/kvmessagebar.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <optional>

class QPushButton;
class TKVDocument;

// The bar that tells, without getting in the way, that another program changed
// the document's file. It never reloads by itself: the user reloads or closes
// it, and a closed bar comes back only when the file changes again.
class TKVDiskChangeBar : public TKVMessageBar
{
    Q_OBJECT

public:
    // How often the file is looked at where the file watcher misses a change.
    static constexpr int PollMs = 1000;

    TKVDiskChangeBar(TKVDocument &document, QString fileName, QWidget *parent);

Q_SIGNALS:
    void ReloadRequested();

private:
    QPushButton *ReloadButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void Watch();
    void Check();
    void Dismiss();

    TKVDocument &m_document;
    QString m_fileName;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
    std::optional<TFileStamp> m_dismissed;
};
