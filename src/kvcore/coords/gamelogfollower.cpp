// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/coords/gamelogfollower.h"

#include "kvcore/coords/gamelog.h"
#include "kvcore/io/readfile.h"

#include <QFile>

#include <utility>

namespace {

// Enough of the last line read to tell a restarted game's log, grown past
// where the old one was left, from the old one.
constexpr qint64 EdgeSize = 256;
// A long session's log is read by pieces of about this size, so that it is
// never held whole.
constexpr qint64 ChunkSize = qint64(4) << 20;

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

} // namespace

TGameLogFollower::TGameLogFollower(QString logFileName)
    : m_logFileName(std::move(logFileName))
{}

void TGameLogFollower::ReadAll(TJSONObject &coords)
{
    m_offset = 0;
    m_edge.clear();
    Read(coords, TTail::Whole);
}

bool TGameLogFollower::ReadAppended(TJSONObject &coords)
{
    return Read(coords, TTail::CompleteLines);
}

// The file may shrink, grow or be replaced while it is read: what a read
// returns is all that is parsed, and a short read is just an earlier end.
bool TGameLogFollower::Read(TJSONObject &coords, TTail tail)
{
    QFile file(m_logFileName);
    if (!OpenRegularFile(file))
        return false;
    const std::optional<TFileIdentity> identity = FileIdentity(file);
    if (identity != m_identity || file.size() < m_offset || !file.seek(m_offset - m_edge.size())
        || file.read(m_edge.size()) != m_edge) {
        m_offset = 0;
        m_edge.clear();
    }
    m_identity = identity;
    if (!file.seek(m_offset))
        return false;

    bool read = false;
    QByteArray pending; // the start of a line whose end is not read yet
    for (QByteArray chunk; !(chunk = file.read(ChunkSize)).isEmpty();) {
        pending += chunk;
        const qsizetype complete = pending.lastIndexOf('\n') + 1;
        if (complete == 0)
            continue;
        const QByteArray lines = pending.first(complete);
        pending.remove(0, complete);
        // Moved on before reading, so that a bad line is reported only once.
        m_offset += complete;
        m_edge = (m_edge + lines.right(EdgeSize)).right(EdgeSize);
        read = true;
        ReadText(coords, View(lines));
    }
    if (tail == TTail::Whole && !pending.isEmpty()) {
        read = true;
        ReadText(coords, View(pending));
    }
    return read;
}

void TGameLogFollower::ReadText(TJSONObject &coords, std::string_view text)
{
    if (ReadGameLogText(coords, text))
        m_nameWasCut = true;
}
