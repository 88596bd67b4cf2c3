// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/modpacker/kvfmodpacker.h"

#include "kvgui/common/messagedlgcustom.h"
#include "kvgui/modpacker/kvmodpackerthread.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr QSize ClientSize(350, 25);
// How often a window that goes before its worker looks whether it has ended.
constexpr int LeavingPollMilliseconds = 10;

} // namespace

TKVFModPacker::TKVFModPacker(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("KVFModPacker"));
    setWindowTitle(objectName());
    setFixedSize(ClientSize);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // No range: the bar moves endlessly, showing activity, not a proportion.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar1);
}

TKVFModPacker::~TKVFModPacker()
{
    if (!Thread)
        return;
    m_leaving = true;
    Thread->requestInterruption();
    Thread->quit();
    // A hand-over already on its way waits for this thread: serve it (as a
    // no-op) while waiting, or both threads would wait for each other.
    while (!Thread->wait(QDeadlineTimer(LeavingPollMilliseconds)))
        QCoreApplication::processEvents();
}

void TKVFModPacker::StartPacking(const QString &fileName)
{
    Thread = new TKVModPackerThread(this);
    Thread->ZipFileName = fileName;
    connect(Thread, &TKVModPackerThread::StatusHandOver, this, &TKVFModPacker::SetCaption,
            Qt::BlockingQueuedConnection);
    connect(Thread, &TKVModPackerThread::ErrorHandOver, this, &TKVFModPacker::ShowWorkerError,
            Qt::BlockingQueuedConnection);
    connect(Thread, &TKVModPackerThread::CloseHandOver, this, &TKVFModPacker::CloseForWorker,
            Qt::BlockingQueuedConnection);
    Thread->start();
}

void TKVFModPacker::reject()
{}

void TKVFModPacker::closeEvent(QCloseEvent *event)
{
    event->setAccepted(m_closeAllowed);
}

void TKVFModPacker::SetCaption(const QString &text)
{
    if (!m_leaving)
        setWindowTitle(text);
}

void TKVFModPacker::ShowWorkerError(const QString &text)
{
    if (!m_leaving)
        ShowMessage(this, text);
}

void TKVFModPacker::CloseForWorker()
{
    if (m_leaving)
        return;
    m_closeAllowed = true;
    done(Accepted);
}
