// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <utility>

// A web server on 127.0.0.1 in the test's thread that answers every request
// as the test told it: with the given bytes, by closing the connection, not
// at all until told otherwise, or without end.
class TTestHttpServer
{
public:
    TTestHttpServer()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("cannot listen on 127.0.0.1");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { Accept(); });
    }

    QUrl Url(const QString &path = QStringLiteral("/karvelin.json")) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_server.serverPort());
        url.setPath(path);
        return url;
    }

    // From now on every request, and every one held so far, gets these bytes,
    // after which the connection closes.
    void Answer(const QByteArray &response)
    {
        m_mode = Mode::Answer;
        m_response = response;
        ServeHeld();
    }
    void CloseWithoutAnswer()
    {
        m_mode = Mode::Close;
        ServeHeld();
    }
    void Hold() { m_mode = Mode::Hold; }
    // From now on every request gets head and then repeated over and over
    // until the client goes: as fast as the client takes them, or one byte
    // every byteInterval.
    void AnswerEndlessly(const QByteArray &head, const QByteArray &repeated,
                         std::chrono::milliseconds byteInterval = std::chrono::milliseconds(0))
    {
        m_mode = Mode::Endless;
        m_response = head;
        m_repeated = repeated;
        m_byteInterval = byteInterval;
    }

    // The request lines and headers received, one entry per request.
    const QList<QByteArray> &Requests() const { return m_requests; }

    static QByteArray Response(int status, const QByteArray &reason, const QByteArray &body,
                               const QByteArray &headers = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }
    static QByteArray Ok(const QByteArray &body) { return Response(200, "OK", body); }

    // An address where nothing listens.
    static QUrl UnusedUrl()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            qFatal("cannot listen on 127.0.0.1");
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(probe.serverPort());
        url.setPath(QStringLiteral("/karvelin.json"));
        return url;
    }

private:
    enum class Mode { Answer, Close, Hold, Endless };

    void Accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void Read(QTcpSocket *socket)
    {
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n") || socket->property("served").toBool())
            return;
        socket->setProperty("served", true);
        m_requests.append(head.left(head.indexOf("\r\n\r\n")));
        Serve(socket);
    }

    void Serve(QTcpSocket *socket)
    {
        switch (m_mode) {
        case Mode::Answer:
            socket->write(m_response);
            socket->disconnectFromHost();
            break;
        case Mode::Close:
            socket->disconnectFromHost();
            break;
        case Mode::Hold:
            m_held.append(socket);
            break;
        case Mode::Endless:
            ServeEndlessly(socket);
            break;
        }
    }

    void ServeEndlessly(QTcpSocket *socket)
    {
        const QByteArray head = m_response;
        const QByteArray repeated = m_repeated;
        if (m_byteInterval.count() > 0) {
            auto *timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, head, repeated, sent = qsizetype(0)]() mutable {
                const qsizetype at = sent++;
                socket->write(at < head.size() ? head.mid(at, 1)
                                               : repeated.mid((at - head.size()) % repeated.size(), 1));
            });
            timer->start(m_byteInterval);
            return;
        }
        const QByteArray block = repeated.repeated(qMax(qsizetype(1), EndlessBlockSize / repeated.size()));
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, block] {
            if (socket->bytesToWrite() == 0)
                socket->write(block);
        });
        socket->write(head + block);
    }

    void ServeHeld()
    {
        const QList<QPointer<QTcpSocket>> held = std::exchange(m_held, {});
        for (QTcpSocket *socket : held) {
            if (socket)
                Serve(socket);
        }
    }

    static constexpr qsizetype EndlessBlockSize = 64 * 1024;

    QTcpServer m_server;
    Mode m_mode = Mode::Answer;
    QByteArray m_repeated;
    std::chrono::milliseconds m_byteInterval{0};
    QByteArray m_response = Ok("{}");
    QList<QByteArray> m_requests;
    // Held connections that the client gives up on go away by themselves.
    QList<QPointer<QTcpSocket>> m_held;
};
