// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <QByteArray>
#include <QString>

// Follows the game's log while the game appends to it: each read takes only
// the lines written since the last one. A log that shrank or no longer holds
// the last line read where it was (the game restarted) is read again from its
// start.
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

private:
    enum class TTail { Whole, CompleteLines };
    bool Read(TJSONObject &coords, TTail tail);

    QString m_logFileName;
    qint64 m_offset = 0; // just past the last complete line read
    QByteArray m_edge;   // the bytes just before m_offset, to notice a new log
};
