// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/terrainpreview.h"

#include "kvcore/map/perlinnoise.h"

TTerrainPreview::TTerrainPreview(QObject *parent)
    : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(Delay);
    // If the delay runs out while a picture is still being made, nothing starts here; Finished
    // starts the waiting request once that picture comes back.
    connect(&m_delay, &QTimer::timeout, this, [this] {
        if (!m_busy)
            Start();
    });
    // Lambdas queued to m_worker in Start therefore run on m_thread.
    m_worker.moveToThread(&m_thread);
    m_thread.start();
}

TTerrainPreview::~TTerrainPreview()
{
    m_thread.quit();
    m_thread.wait();
}

void TTerrainPreview::Request(const TTerrainRequest &request)
{
    m_latest = request;
    // The new ticket makes a picture already being made stale, so Finished drops it.
    ++m_ticket;
    m_waiting = true;
    m_delay.start();
}

void TTerrainPreview::Cancel()
{
    ++m_ticket;
    m_waiting = false;
    m_delay.stop();
}

void TTerrainPreview::Start()
{
    m_waiting = false;
    m_busy = true;
    const TTerrainRequest request = m_latest;
    const quint64 ticket = m_ticket;
    // The request and ticket are copied in, so later Requests cannot change this work; the result
    // is queued back to this object's thread.
    QMetaObject::invokeMethod(&m_worker, [this, request, ticket] {
        const QImage picture = Generate(request);
        QMetaObject::invokeMethod(this, [this, ticket, picture] { Finished(ticket, picture); });
    });
}

void TTerrainPreview::Finished(quint64 ticket, const QImage &picture)
{
    m_busy = false;
    // Example: request A takes ticket 1 and starts, request B takes ticket 2; A's picture arrives
    // with ticket 1, is dropped, and B starts at once if its delay has expired.
    if (ticket == m_ticket)
        Q_EMIT PictureReady(picture);
    else if (m_waiting && !m_delay.isActive())
        Start();
}

QImage TTerrainPreview::Generate(const TTerrainRequest &request)
{
    return Field(request.Seed)->Colored(request.Colors);
}

std::shared_ptr<const TTerrainField> TTerrainPreview::Field(std::int32_t seed)
{
    {
        const std::lock_guard lock(m_fieldMutex);
        // Same seed: the height field is reused, so only the colouring is done again.
        if (m_field && m_fieldSeed == seed)
            return m_field;
    }
    // Built outside the lock, so the worker and the calling thread of Generate hold it only for
    // the lookup and the swap.
    auto field = std::make_shared<const TTerrainField>(TPerlinNoise(seed), TerrainImageSize);
    const std::lock_guard lock(m_fieldMutex);
    m_fieldSeed = seed;
    m_field = field;
    return field;
}
