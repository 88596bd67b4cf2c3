// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvstepprogress.h"

#include "kvcore/document/kvdocument.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

// A step that ends sooner shows nothing.
constexpr int ShowAfterMs = 500;

} // namespace

TKVStepProgress::TKVStepProgress(TKVDocument &document, QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    // Every progress report of the document arrives at Follow.
    document.ConnectView(&TKVDocument::Progress, this, &TKVStepProgress::Follow);
}

TKVStepProgress::~TKVStepProgress()
{
    delete m_dialog;
}

void TKVStepProgress::Follow(const QString &step, int done, int total)
{
    // A finished step, or a total of zero or less, closes the dialog; QPointer then clears
    // m_dialog, so the next step builds a new one.
    if (done >= total) {
        delete m_dialog;
        return;
    }
    // Label, title and range come from a step's first report only; later reports of the same step
    // move just the value.
    if (!m_dialog) {
        m_dialog = new QProgressDialog(&m_window);
        m_dialog->setObjectName(QStringLiteral("KVStepProgress"));
        m_dialog->setWindowTitle(m_window.windowTitle());
        m_dialog->setLabelText(step + QStringLiteral("…"));
        // No cancel button: a step cannot be stopped halfway.
        m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(ShowAfterMs);
        m_dialog->setRange(0, total);
    }
    m_dialog->setValue(done);
    // Repaints while the step runs, but keys and clicks wait until it ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
