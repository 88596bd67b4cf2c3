// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/io/fileidentity.h"
#include "kvcore/json/jsonvalues.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

// Follows the game's log while the game appends to it: each read takes only
// the lines written since the last one. A log that shrank, that is another
// file than the one read before, or that no longer holds the last line read
// where it was (the game restarted) is read again from its start. The log is
// read, never mapped: the game may cut it short at any moment.
class TGameLogFollower
{
public:
    explicit TGameLogFollower(QString logFileName);

    // Reads the whole log into the store, as ReadGameLog does, and follows on
    // from its end.
    void ReadAll(TJSONObject &coords);

    // Reads the complete lines written since the last read; a line still being
    // written waits for its end. True when anything was read. A bad number
    // throws EConvertError once: the lines read are not read again.
    bool ReadAppended(TJSONObject &coords);

    // A name in the log was cut to MaxCoordNameLength by any read so far.
    bool NameWasCut() const { return m_nameWasCut; }

private:
    enum class TTail { Whole, CompleteLines };
    bool Read(TJSONObject &coords, TTail tail);
    void ReadText(TJSONObject &coords, std::string_view text);

    QString m_logFileName;
    std::optional<TFileIdentity> m_identity;
    qint64 m_offset = 0; // just past the last complete line read
    QByteArray m_edge;   // the bytes just before m_offset, to notice a new log
    bool m_nameWasCut = false;
};
