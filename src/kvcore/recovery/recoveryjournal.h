// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/recovery/diskflusher.h"
#include "kvcore/recovery/recoveryentry.h"

#include <QFile>
#include <QLockFile>
#include <QObject>

#include <memory>
#include <vector>

class TKVDocument;
class TJSONStreamClass;
struct TFieldRef;
struct TJournalPatch;

// Keeps the document's unsaved changes in a journal, so that a crash, a kill
// or a power cut loses none of them: every change of the history is written
// before control goes back to the event loop, and flushed to the disk within
// a second off the window's thread. The journal holds a copy of the bytes the
// changes start from (the data file as last read or saved) and one record per
// change with the values it left; a save or a return to the saved state
// empties it. One editor per game folder journals; another one that opens
// the folder meanwhile works without.
class TRecoveryJournal : public QObject
{
    Q_OBJECT

public:
    enum class TState {
        Journaling,
        HeldElsewhere, // a live editor holds the folder's journal
        Off,           // the journal cannot be written: see Problem()
    };

    // Takes the folder's journal, leaving what it holds untouched until Start.
    TRecoveryJournal(TKVDocument &document, const QString &gameFolder, QObject *parent = nullptr);
    ~TRecoveryJournal() override;

    TState State() const { return m_state; }
    QString Problem() const { return m_problem; }
    const TRecoveryEntry &Entry() const { return m_entry; }

    // Follows the document from now on; what the journal held before is
    // replaced (the unsaved changes the document holds now are written).
    void Start();
    // The unsaved changes are given up: the journal is removed and follows no more.
    void Discard();
    // The session ends: the journal goes to the disk now and stays for the
    // next start.
    void Keep();

Q_SIGNALS:
    // Once, when the journal cannot be written any more.
    void TurnedOff(const QString &problem);

private:
    void Mark(const TJSONStreamClass *value);
    void MarkField(const TJSONStreamClass *item, const TFieldRef &field);
    void HistoryChanged();
    void Write();
    void Begin();
    void Append(const QByteArray &record, const QString &fileName, QFile &file);
    void Reset();
    void TurnOff(const QString &problem);
    std::vector<TJournalPatch> Patches() const;

    TKVDocument &m_document;
    QString m_gameFolder;
    TRecoveryEntry m_entry;
    std::unique_ptr<QLockFile> m_lock;
    TState m_state = TState::Journaling;
    QString m_problem;
    bool m_following = false;
    // A load's new values are the base, not a change.
    bool m_loading = false;
    QFile m_journal;
    // Values changed since the last record; the root stands for every value.
    std::vector<const TJSONStreamClass *> m_changed;
    std::vector<std::string> m_changedRootMembers;
    TDiskFlusher m_flusher;
};
