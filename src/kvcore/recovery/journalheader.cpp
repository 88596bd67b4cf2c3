// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/journalheader.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

namespace {

QByteArray Digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace

// The header keeps only the base's size and SHA-1; the bytes themselves go to the base file beside
// the journal.
TJournalHeader TJournalHeader::OfBase(const QString &gameFolder, const QByteArray &base)
{
    return {gameFolder, base.size(), Digest(base)};
}

bool TJournalHeader::IsBase(const QByteArray &bytes) const
{
    // The size is compared first, so bytes of another length are refused without being hashed.
    return bytes.size() == BaseSize && Digest(bytes) == BaseDigest;
}

QByteArray TJournalHeader::Encode() const
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << GameFolder << BaseSize << BaseDigest;
    return payload;
}

// A payload cut short, or with bytes left after the three fields, gives nothing, so only what
// Encode wrote decodes.
std::optional<TJournalHeader> TJournalHeader::Decode(const QByteArray &payload)
{
    QDataStream in(payload);
    TJournalHeader header;
    in >> header.GameFolder >> header.BaseSize >> header.BaseDigest;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return header;
}
