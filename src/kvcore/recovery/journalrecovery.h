// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"
#include "kvcore/recovery/journalheader.h"
#include "kvcore/recovery/journalpatch.h"
#include "kvcore/recovery/recoveryentry.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <vector>

// What a journal holds, read as far as it is whole.
struct TJournalContents
{
    std::optional<TJournalHeader> Header;
    std::vector<TJournalStep> Steps;
    // Something after the last whole step did not read: a record cut short,
    // another version, garbage.
    bool Damaged = false;

    static TJournalContents Read(const TRecoveryEntry &entry);
    QDateTime LastTime() const;
};

// The document that a journal restores, as a save would write it.
struct TRecoveredDocument
{
    std::unique_ptr<TJSONObject> Root;
    int Steps = 0;
    QDateTime LastTime;
    bool Damaged = false;
    // The data file is no longer the journal's base (changed or gone).
    bool BaseChanged = false;
    QString GameFolder;
};

// Replays the journal's whole steps onto its base; a step that does not fit
// ends the replay before it. Nothing when the journal holds no step or its
// base is lost. dataFile: the game's data file as it is now.
std::optional<TRecoveredDocument> RecoverDocument(const TRecoveryEntry &entry, const QString &dataFile);
