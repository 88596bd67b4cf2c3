// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

// The journal's framing: a file starts with a magic line that names its
// version, then holds records, each "KVR", a kind byte, the payload's length
// and its CRC-32, then the payload. A record that is cut short, altered or
// not a record at all ends what reads: nothing after it is trusted.
namespace JournalRecords {

inline constexpr char HeaderRecord = 'H';
inline constexpr char StepRecord = 'S';

QByteArray FileStart();
QByteArray Frame(char kind, const QByteArray &payload);

struct TRecord
{
    char Kind = 0;
    QByteArray Payload;
};

// Reads the records of a journal's bytes one by one.
class TReader
{
public:
    explicit TReader(const QByteArray &bytes);
    // False when the bytes do not start as a journal of this version.
    bool Known() const { return m_known; }
    // The next whole record; nothing at the end or at damage.
    std::optional<TRecord> Next();
    // Bytes were left that do not make a whole, sound record.
    bool Damaged() const { return m_known && m_at < m_bytes.size(); }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
    bool m_known = false;
};

} // namespace JournalRecords
