// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/modpacker/kvfmodpacker.h"

#include "kvgui/common/messagedlgcustom.h"
#include "kvgui/modpacker/kvmodpackerthread.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr QSize ProgressBarSize(350, 25);
// How often a window that goes before its worker looks whether it has ended.
constexpr int LeavingPollMilliseconds = 10;

} // namespace

TKVFModPacker::TKVFModPacker(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("KVFModPacker"));
    setWindowTitle(objectName());
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // No range: the bar moves endlessly, showing activity, not a proportion.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(ProgressBarSize);
    // A server may keep the run waiting for as long as it likes.
    CancelButton = new QPushButton(QStringLiteral("Mégse"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Space stops the run; Enter, pressed out of habit, does not.
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, &TKVFModPacker::Cancel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar1);
    layout->addWidget(CancelButton);
    layout->setSizeConstraint(QLayout::SetFixedSize);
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
    Thread->setObjectName(QStringLiteral("ModPackerThread"));
    Thread->ZipFileName = fileName;
    connect(Thread, &TKVModPackerThread::StatusHandOver, this, &TKVFModPacker::SetCaption,
            Qt::BlockingQueuedConnection);
    connect(Thread, &TKVModPackerThread::ErrorHandOver, this, &TKVFModPacker::ShowWorkerError,
            Qt::BlockingQueuedConnection);
    connect(Thread, &TKVModPackerThread::CloseHandOver, this, &TKVFModPacker::CloseForWorker,
            Qt::BlockingQueuedConnection);
    connect(Thread, &QThread::finished, this, &TKVFModPacker::WorkerEnded);
    Thread->start();
    if (!Thread->isRunning() && !Thread->isFinished()) {
        // No thread to be had, for want of memory: the window says so and
        // goes, once its modal loop runs.
        QTimer::singleShot(0, this, [this] {
            ShowWorkerError(ModPackerFailureMessage());
            CloseForWorker();
        });
    }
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

void TKVFModPacker::Cancel()
{
    CancelButton->setEnabled(false);
    Thread->requestInterruption();
    Thread->quit();
}

void TKVFModPacker::WorkerEnded()
{
    // A stopped run ends without asking the window to close.
    if (isVisible()) {
        m_closeAllowed = true;
        done(Rejected);
    }
}
