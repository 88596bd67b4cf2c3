// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvdiskchangebar.h"

#include "kvcore/document/kvdocument.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <utility>

TKVDiskChangeBar::TKVDiskChangeBar(TKVDocument &document, QString fileName, QWidget *parent)
    : TKVMessageBar(QStringLiteral("KVDiskChangeBar"),
                    QStringLiteral("A %1 megváltozott a lemezen.").arg(QDir::toNativeSeparators(fileName)), parent)
    , m_document(document)
    , m_fileName(std::move(fileName))
{
    ReloadButton = AddButton(QStringLiteral("Újratöltés"), QStringLiteral("ReloadButton"));
    CloseButton = AddButton(QStringLiteral("Bezárás"), QStringLiteral("CloseButton"));
    connect(ReloadButton, &QPushButton::clicked, this, &TKVDiskChangeBar::ReloadRequested);
    connect(CloseButton, &QPushButton::clicked, this, &TKVDiskChangeBar::Dismiss);
    hide();

    // The document's loads start the checks: before the first, every file
    // would look changed, and stamping a large one costs a read of it. A
    // load has just read the file, so it is watched from then on without a
    // second read; a change since is the next poll's.
    m_document.ConnectView(&TKVDocument::Loaded, this, [this] {
        // The load may be of another game folder's file.
        if (!m_watcher.files().isEmpty())
            m_watcher.removePaths(m_watcher.files());
        m_dismissed.reset();
        Watch();
        hide();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TKVDiskChangeBar::Check);
    connect(&m_poll, &QTimer::timeout, this, &TKVDiskChangeBar::Check);
    m_poll.start(PollMs);
}

void TKVDiskChangeBar::Watch()
{
    // A file replaced by a save (the editor's own too) is a new file to the
    // watcher.
    if (m_watcher.files().isEmpty() && QFile::exists(m_fileName))
        m_watcher.addPath(m_fileName);
}

void TKVDiskChangeBar::Check()
{
    Watch();
    if (!m_document.ChangedOnDisk(m_fileName))
        hide();
    else if (!m_dismissed || TFileStamp::Of(m_fileName) != *m_dismissed)
        show();
}

void TKVDiskChangeBar::Dismiss()
{
    m_dismissed = TFileStamp::Of(m_fileName);
    hide();
}
