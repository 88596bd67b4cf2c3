// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

// How much and how long a download may take; a server can send forever,
// byte by byte or in bulk.
struct TDownloadLimits
{
    std::chrono::milliseconds Deadline{std::chrono::seconds(90)};
    qint64 MaxBodySize = qint64(64) * 1024 * 1024;
};

// Why no answer could be had.
enum class THttpFailure {
    NoConnection, // nothing came that was an answer, or not before the deadline
    TooLarge,     // the body, unpacked, over the size limit
    BrokenOff,    // the answer began, and its transfer broke off
};

struct THttpResponse
{
    // False when no answer could be had; Failure tells why.
    bool Responded = false;
    THttpFailure Failure = THttpFailure::NoConnection;
    int Status = 0;
    QString Reason;
    // Read for the status 200 only: any other status is the whole answer.
    QByteArray Body;
    // The answer gave the body's length. Without it, a body cut short by a
    // broken connection or a broken chunk looks complete.
    bool LengthTold = false;
};

// One GET without a proxy and without following redirects. Waits in a local
// event loop of the calling thread, at most until the deadline from now.
// Asking the thread to quit (QThread::quit) ends the wait without an answer.
// Throws std::bad_alloc when the body does not fit in memory.
THttpResponse HttpGet(const QUrl &url, const TDownloadLimits &limits);
