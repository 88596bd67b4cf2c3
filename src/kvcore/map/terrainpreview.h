// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/map/terrain.h"

#include <QImage>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

// What a terrain picture is made from.
struct TTerrainRequest
{
    std::int32_t Seed = 0;
    TTerrainColors Colors;

    friend bool operator==(const TTerrainRequest &, const TTerrainRequest &) = default;
};

// Makes terrain pictures, keeping the height field of the last seed so
// that a change of colour only re-colours. Requests wait until the edits
// pause, then the picture is made on a worker thread; only the latest
// request is answered.
class TTerrainPreview : public QObject
{
    Q_OBJECT

public:
    // Long enough for typing and dragging a slider, short enough to feel live.
    static constexpr std::chrono::milliseconds Delay{150};

    explicit TTerrainPreview(QObject *parent = nullptr);
    // Waits for a picture being made.
    ~TTerrainPreview() override;

    void Request(const TTerrainRequest &request);
    // Forgets the waiting request and the picture being made.
    void Cancel();
    // The picture at once, on the calling thread.
    QImage Generate(const TTerrainRequest &request);

Q_SIGNALS:
    void PictureReady(const QImage &picture);

private:
    void Start();
    void Finished(quint64 ticket, const QImage &picture);
    std::shared_ptr<const TTerrainField> Field(std::int32_t seed);

    QThread m_thread;
    QObject m_worker; // lives on m_thread
    QTimer m_delay;
    TTerrainRequest m_latest;
    quint64 m_ticket = 0; // counts requests and cancellations
    bool m_waiting = false;
    bool m_busy = false;

    std::mutex m_fieldMutex;
    std::int32_t m_fieldSeed = 0;
    std::shared_ptr<const TTerrainField> m_field;
};
