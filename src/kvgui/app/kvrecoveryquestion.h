// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class TKVDocument;
class TRecoveryJournal;
struct TRecoveredDocument;

// The question at the start after the last session did not end as it should:
// the unsaved changes that its journal kept are restored into the document
// as unsaved changes (one undo gives the file on disk), looked at first, or
// put aside beside the journal. Nothing is thrown away unasked.
class TKVRecoveryQuestion
{
public:
    static QString Question(const TRecoveredDocument &recovered, const QString &dataFile);

    // Asks when the journal that the document's game folder left holds
    // steps; afterwards the journal follows the document.
    static void Ask(TRecoveryJournal &journal, TKVDocument &document, const QString &dataFile);

private:
    static void ShowDifferences(const TRecoveredDocument &recovered, const QString &dataFile);
    static void PutAside(TRecoveryJournal &journal, const TRecoveredDocument &recovered);
};
