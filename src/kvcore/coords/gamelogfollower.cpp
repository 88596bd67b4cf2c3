// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/coords/gamelogfollower.h"

#include "kvcore/coords/gamelog.h"
#include "kvcore/io/readfile.h"

#include <QFile>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// Enough of the last line read to tell a restarted game's log, grown past
// where the old one was left, from the old one.
constexpr qint64 EdgeSize = 256;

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

bool TGameLogFollower::Read(TJSONObject &coords, TTail tail)
{
    QFile file(m_logFileName);
    if (!OpenRegularFile(file))
        return false;
    const qint64 size = file.size();
    if (size < m_offset || !file.seek(m_offset - m_edge.size()) || file.read(m_edge.size()) != m_edge) {
        m_offset = 0;
        m_edge.clear();
    }
    if (size == m_offset)
        return false;

    // A long session's log is mapped rather than copied.
    QByteArray copy;
    const qint64 length = size - m_offset;
    const uchar *mapped = file.map(m_offset, length);
    if (!mapped && file.seek(m_offset))
        copy = file.read(length);
    std::string_view bytes = mapped ? std::string_view(reinterpret_cast<const char *>(mapped), std::size_t(length))
                                    : std::string_view(copy.constData(), std::size_t(copy.size()));

    const std::size_t lastLineEnd = bytes.rfind('\n');
    const std::size_t complete = lastLineEnd == std::string_view::npos ? 0 : lastLineEnd + 1;
    if (tail == TTail::CompleteLines)
        bytes = bytes.substr(0, complete);
    if (bytes.empty())
        return false;
    // Moved on before reading, so that a bad line is reported only once.
    m_offset += qint64(complete);
    const qint64 edge = std::min(EdgeSize, m_offset);
    m_edge = file.seek(m_offset - edge) ? file.read(edge) : QByteArray();
    ReadGameLogText(coords, bytes);
    return true;
}
