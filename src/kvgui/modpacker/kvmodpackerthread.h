// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/modpacker/modpacker.h"

#include <QThread>
#include <QUrl>

// The mod packer's worker: one packing run on its own thread. It reaches the
// progress window only through its three hand-over signals, which the window
// connects blocking, so that the run waits until each is carried out.
class TKVModPackerThread : public QThread, private TModPackerHandOvers
{
    Q_OBJECT

public:
    explicit TKVModPackerThread(QObject *parent);

    // Set before the thread starts.
    QString ZipFileName;

Q_SIGNALS:
    void StatusHandOver(const QString &text);
    void ErrorHandOver(const QString &text);
    void CloseHandOver();

protected:
    void run() override;

private:
    void SetStatus(const QString &text) override;
    void ShowError(const QString &text) override;
    void Close() override;

    const QUrl m_listUrl;
};
