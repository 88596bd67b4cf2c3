// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/modpacker/kvmodpackerthread.h"

#include "kvcore/modpacker/modlisturl.h"

TKVModPackerThread::TKVModPackerThread(QObject *parent)
    : QThread(parent)
    , m_listUrl(ModListUrl())
{}

void TKVModPackerThread::run()
{
    // The packer runs on the worker thread and reports back through this object's hand-over
    // overrides.
    TModPacker(*this, ZipFileName, m_listUrl).Run();
}

void TKVModPackerThread::SetStatus(const QString &text)
{
    // The emit happens on the worker thread, and the blocking connection holds the run here until
    // the window has handled it.
    Q_EMIT StatusHandOver(text);
}

void TKVModPackerThread::ShowError(const QString &text)
{
    Q_EMIT ErrorHandOver(text);
}

void TKVModPackerThread::Close()
{
    Q_EMIT CloseHandOver();
}
