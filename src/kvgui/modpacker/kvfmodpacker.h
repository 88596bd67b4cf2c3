// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;
class TKVModPackerThread;

// The progress window of a packing run: its caption is the worker's status,
// it shows the worker's messages, and it closes only when the worker asks or
// when the worker has stopped at the user's "Mégse".
class TKVFModPacker : public QDialog
{
    Q_OBJECT

public:
    explicit TKVFModPacker(QWidget *owner);
    // Waits for the worker; one that is still running is asked to stop first.
    ~TKVFModPacker() override;

    // Starts the worker, which writes the archive to fileName.
    void StartPacking(const QString &fileName);

    // Escape and the like: the user cannot close the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SetCaption(const QString &text);
    void ShowWorkerError(const QString &text);
    void CloseForWorker();
    void Cancel();
    void WorkerEnded();

    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *CancelButton = nullptr;
    TKVModPackerThread *Thread = nullptr;
    bool m_closeAllowed = false;
    // Hand-overs that arrive while the window goes away are not carried out.
    bool m_leaving = false;
};
