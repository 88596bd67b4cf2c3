// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/journalrecords.h"

#include <QtEndian>

#include <zlib.h>

namespace JournalRecords {

namespace {

const QByteArray Magic = QByteArrayLiteral("Karvelin recovery journal 1\n");
const QByteArray RecordMark = QByteArrayLiteral("KVR");
// A record's head is 3 bytes of mark, 1 of kind, 4 of length and 4 of CRC: 12 bytes in all.
constexpr qsizetype FrameSize = 3 + 1 + 4 + 4;

quint32 Checksum(const char *data, qsizetype size)
{
    // The CRC starts from zlib's initial value, so each payload is checked on its own.
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(data), uInt(size)));
}

} // namespace

QByteArray FileStart()
{
    return Magic;
}

QByteArray Frame(char kind, const QByteArray &payload)
{
    QByteArray record;
    record.reserve(FrameSize + payload.size());
    record.append(RecordMark);
    record.append(kind);
    char numbers[8];
    // Length and checksum are little-endian whatever the machine, so a journal reads the same
    // everywhere.
    qToLittleEndian(quint32(payload.size()), numbers);
    qToLittleEndian(Checksum(payload.constData(), payload.size()), numbers + 4);
    record.append(numbers, sizeof numbers);
    record.append(payload);
    return record;
}

TReader::TReader(const QByteArray &bytes)
    : m_bytes(bytes)
    , m_known(bytes.startsWith(Magic))
{
    // Bytes without the magic line start at their end, so Next gives nothing and Damaged stays
    // false.
    m_at = m_known ? Magic.size() : bytes.size();
}

std::optional<TRecord> TReader::Next()
{
    if (!m_known || m_bytes.size() - m_at < FrameSize)
        return std::nullopt;
    const char *frame = m_bytes.constData() + m_at;
    if (QByteArrayView(frame, 3) != RecordMark)
        return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(frame + 4);
    const quint32 checksum = qFromLittleEndian<quint32>(frame + 8);
    // The length is checked against what is left before the checksum reads the payload; on failure
    // m_at stays at this record, and Damaged then reports the bytes left.
    if (qsizetype(size) > m_bytes.size() - m_at - FrameSize || Checksum(frame + FrameSize, size) != checksum)
        return std::nullopt;
    TRecord record{frame[3], QByteArray(frame + FrameSize, size)};
    // Only a whole, sound record moves the reading on past itself.
    m_at += FrameSize + size;
    return record;
}

} // namespace JournalRecords
