// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

struct THttpResponse
{
    // False when no answer could be had: no connection, the time-out, or a
    // transfer that broke off.
    bool Responded = false;
    int Status = 0;
    QString Reason;
    QByteArray Body;
};

// One GET without a proxy and without following redirects. Waits in a local
// event loop of the calling thread; the time-out counts while no byte moves.
// Asking the thread to quit (QThread::quit) ends the wait without an answer.
THttpResponse HttpGet(const QUrl &url, std::chrono::milliseconds timeOut);
