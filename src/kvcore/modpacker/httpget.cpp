// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <new>

namespace {

constexpr int HttpOk = 200;
// The reply stops reading from the connection while this much waits in it,
// so the body in memory never runs far ahead of the size check.
constexpr qint64 ReadBufferSize = 1024 * 1024;

} // namespace

THttpResponse HttpGet(const QUrl &url, const TDownloadLimits &limits)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QEventLoop loop;
    QTimer::singleShot(limits.Deadline, &loop, &QEventLoop::quit);
    QNetworkRequest request(url);
    // The size limit applies to the body unpacked, and says so; Qt's own
    // check of a packed body ends the transfer like a corrupt one.
    request.setDecompressedSafetyCheckThreshold(-1);
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    reply->setReadBufferSize(ReadBufferSize);

    THttpResponse response;
    bool overLimit = false;
    bool outOfMemory = false;
    bool lengthTold = false; // by the head

    const auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); };
    // Nothing may unwind through the event loop: memory running out is noted
    // here and raised once the loop is left.
    const auto step = [&](const auto &work) {
        try {
            work();
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
        if (outOfMemory || overLimit)
            loop.quit();
    };
    const auto readBody = [&] {
        step([&] {
            response.Body += reply->readAll();
            overLimit = overLimit || response.Body.size() > limits.MaxBodySize;
        });
    };
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, readBody);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        if (status().isValid() && status().toInt() != HttpOk) {
            loop.quit();
            return;
        }
        // A body of a told length takes its memory at once, while there is
        // some: it does not grow by steps that need room for two copies.
        step([&] {
            const QVariant told = reply->header(QNetworkRequest::ContentLengthHeader);
            lengthTold = told.isValid();
            const qint64 length = told.toLongLong();
            overLimit = overLimit || length > limits.MaxBodySize;
            if (!overLimit)
                response.Body.reserve(length);
        });
    });
    if (!reply->isFinished())
        loop.exec();

    const QVariant statusCode = status();
    const bool otherStatus = statusCode.isValid() && statusCode.toInt() != HttpOk;
    const QByteArray reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    const bool finished = reply->isFinished();
    const bool complete = finished && reply->error() == QNetworkReply::NoError;
    if (!finished)
        reply->abort();
    else if (!otherStatus && !outOfMemory)
        readBody();
    if (outOfMemory)
        throw std::bad_alloc();
    if (!otherStatus && (!complete || overLimit || !statusCode.isValid())) {
        THttpResponse failed;
        if (overLimit)
            failed.Failure = THttpFailure::TooLarge;
        else if (finished && statusCode.isValid())
            failed.Failure = THttpFailure::BrokenOff;
        return failed;
    }
    response.Responded = true;
    response.LengthTold = lengthTold;
    response.Status = statusCode.toInt();
    response.Reason = QString::fromLatin1(reason);
    if (otherStatus)
        response.Body.clear();
    return response;
}
