// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a journal starts from: the game folder and the data file's bytes
// that its steps replay onto, by size and SHA-1.
struct TJournalHeader
{
    QString GameFolder;
    qint64 BaseSize = 0;
    QByteArray BaseDigest;

    static TJournalHeader OfBase(const QString &gameFolder, const QByteArray &base);
    // Whether the bytes are the base.
    bool IsBase(const QByteArray &bytes) const;

    QByteArray Encode() const;
    static std::optional<TJournalHeader> Decode(const QByteArray &payload);
};
