// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/recoveryjournal.h"

#include "kvcore/document/kvdocument.h"
#include "kvcore/recovery/journalheader.h"
#include "kvcore/recovery/journalpatch.h"
#include "kvcore/recovery/journalrecords.h"

#include <QDateTime>
#include <QDir>
#include <QUndoStack>

#include <algorithm>
#include <unordered_set>

namespace {

// The root's member that holds a field of the root.
std::string RootMemberOf(const TFieldRef &field)
{
    // Fog and light fields live in their own root members; any other root field is the member
    // named by its key, and a field without a key gives an empty name, which Patches skips.
    switch (field.Owner) {
    case TFieldOwner::RootFog:
        return "fog";
    case TFieldOwner::RootLight:
        return "light";
    default:
        return field.Key ? field.Key : "";
    }
}

QString LockProblem(QLockFile::LockError error)
{
    // PermissionError gets its own message and any other error a general one.
    return error == QLockFile::PermissionError ? QStringLiteral("nincs írási jog") : QStringLiteral("ismeretlen hiba");
}

} // namespace

// The journal may write the entry only while it holds the entry's lock file; a lock held by
// another live process gives HeldElsewhere, a folder or lock failure gives Off with a message in
// m_problem.
TRecoveryJournal::TRecoveryJournal(TKVDocument &document, const QString &gameFolder, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_gameFolder(QDir(gameFolder).absolutePath())
    , m_entry(gameFolder)
{
    if (!QDir().mkpath(m_entry.Folder())) {
        m_state = TState::Off;
        m_problem = QStringLiteral("a(z) %1 mappa nem hozható létre").arg(QDir::toNativeSeparators(m_entry.Folder()));
        return;
    }
    m_lock = std::make_unique<QLockFile>(m_entry.LockFile());
    // Only a lock of a process that is gone is taken over, however old.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return;
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_state = TState::HeldElsewhere;
    } else {
        m_state = TState::Off;
        m_problem = LockProblem(m_lock->error());
    }
    // When the lock is not taken, m_lock is emptied, so only a journal that holds the lock keeps
    // one.
    m_lock.reset();
}

TRecoveryJournal::~TRecoveryJournal()
{
    m_journal.close();
}

// Start follows the document only once; a Loaded sets m_loading so that the next Replaced is not
// taken as a change.
void TRecoveryJournal::Start()
{
    if (m_state != TState::Journaling || m_following)
        return;
    m_following = true;
    connect(&m_document, &TKVDocument::Loaded, this, [this] {
        m_loading = true;
        Reset();
    });
    connect(&m_document, &TKVDocument::Replaced, this, [this] {
        if (!std::exchange(m_loading, false))
            Mark(m_document.Root());
    });
    connect(&m_document, &TKVDocument::FieldChanged, this, &TRecoveryJournal::MarkField);
    // Inserting, removing or swapping items changes their container, so the container is written
    // whole.
    connect(&m_document, &TKVDocument::ItemInserted, this, [this](TJSONStreamClass *item) { Mark(item->Parent); });
    connect(&m_document, &TKVDocument::ItemRemoved, this, [this](TJSONStreamClass *item) { Mark(item->Parent); });
    connect(&m_document, &TKVDocument::ItemsSwapped, this, [this](TJSONStreamClass *first, TJSONStreamClass *second) {
        Mark(first->Parent);
        Mark(second->Parent);
    });
    connect(m_document.UndoStack(), &QUndoStack::indexChanged, this, &TRecoveryJournal::HistoryChanged);
    connect(m_document.UndoStack(), &QUndoStack::cleanChanged, this, &TRecoveryJournal::HistoryChanged);
    // Reset removes the files of an earlier journal; a document already modified is then marked
    // whole and written at once against its base.
    Reset();
    if (m_document.IsModified()) {
        Mark(m_document.Root());
        HistoryChanged();
    }
}

// Removes the journal files and stops following the document; clearing m_following lets Start
// follow it again.
void TRecoveryJournal::Discard()
{
    if (m_state != TState::Journaling)
        return;
    Reset();
    m_document.disconnect(this);
    m_document.UndoStack()->disconnect(this);
    m_following = false;
}

void TRecoveryJournal::Keep()
{
    // Only waits for the flusher, so every record written so far is on the disk before it returns.
    m_flusher.FlushNow();
}

void TRecoveryJournal::Mark(const TJSONStreamClass *value)
{
    if (!value)
        return;
    // A member's key stands for the member.
    const auto *key = JSONAs<const TJSONString>(value);
    // A key among an object's Names is marked as its value, so a renamed member is written as its
    // value under the new name.
    if (const auto *object = key ? JSONAs<const TJSONObject>(value->Parent) : nullptr) {
        if (const int index = object->Names.IndexOf(key); index >= 0)
            value = object->ValueAt(index);
    }
    m_changed.push_back(value);
}

void TRecoveryJournal::MarkField(const TJSONStreamClass *item, const TFieldRef &field)
{
    // A field of an item marks the item; a field of the root marks the root member by name.
    if (item)
        Mark(item);
    else
        m_changedRootMembers.push_back(RootMemberOf(field));
}

void TRecoveryJournal::HistoryChanged()
{
    if (m_state != TState::Journaling)
        return;
    // Back at the saved state, whether by undo or by a save, there is nothing to recover, and the
    // journal is removed.
    if (!m_document.IsModified()) {
        Reset();
        return;
    }
    // A history change with nothing marked writes no step.
    if (m_changed.empty() && m_changedRootMembers.empty())
        return;
    Write();
}

std::vector<TJournalPatch> TRecoveryJournal::Patches() const
{
    const TJSONObject &root = *m_document.Root();
    std::vector<TJournalPatch> patches;
    const std::unordered_set<const TJSONStreamClass *> changed(m_changed.begin(), m_changed.end());
    // When the root itself changed, one patch with an empty path carries the whole document and no
    // other patch is needed.
    if (changed.contains(&root))
        return {*TJournalPatch::Of(root, root)};
    std::unordered_set<const TJSONStreamClass *> written;
    for (const TJSONStreamClass *value : m_changed) {
        // A value inside another changed one comes with it.
        bool within = false;
        for (const TJSONStreamClass *above = value->Parent; above && !within; above = above->Parent)
            within = changed.contains(above);
        // written drops a value marked twice, so each value gives one patch.
        if (within || !written.insert(value).second)
            continue;
        if (std::optional<TJournalPatch> patch = TJournalPatch::Of(root, *value))
            patches.push_back(std::move(*patch));
    }
    // Root members are sorted and made unique, so a member changed many times gives one patch.
    std::vector<std::string> members = m_changedRootMembers;
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    for (const std::string &member : members) {
        if (!member.empty())
            patches.push_back(TJournalPatch::OfRootMember(root, member));
    }
    return patches;
}

void TRecoveryJournal::Write()
{
    // The patches are taken from the document as it is now, and the marks are cleared even when
    // the write then fails.
    const TJournalStep step{QDateTime::currentDateTime(), Patches()};
    m_changed.clear();
    m_changedRootMembers.clear();
    try {
        // The first step after a Reset opens the files: Begin writes the base before the journal,
        // so a journal is started only once its base file has been written.
        if (!m_journal.isOpen())
            Begin();
        Append(JournalRecords::Frame(JournalRecords::StepRecord, step.Encode()), m_journal.fileName(), m_journal);
    } catch (const std::runtime_error &failure) {
        // A failing write turns journaling off, with the failure's text as the problem.
        TurnOff(QString::fromUtf8(failure.what()));
    }
}

void TRecoveryJournal::Begin()
{
    const QByteArray &base = m_document.BaseBytes();
    QFile baseFile(m_entry.BaseFile());
    // Truncate replaces the base of an earlier journal.
    if (!baseFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw std::runtime_error(baseFile.errorString().toStdString());
    Append(base, baseFile.fileName(), baseFile);
    m_journal.setFileName(m_entry.JournalFile());
    if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw std::runtime_error(m_journal.errorString().toStdString());
    // The header ties the journal to this base by size and SHA-1, so recovery can tell whether the
    // data file is still the base.
    const TJournalHeader header = TJournalHeader::OfBase(m_gameFolder, base);
    Append(JournalRecords::FileStart() + JournalRecords::Frame(JournalRecords::HeaderRecord, header.Encode()),
           m_journal.fileName(), m_journal);
}

void TRecoveryJournal::Append(const QByteArray &record, const QString &fileName, QFile &file)
{
    // Unbuffered: the bytes are the system's before this returns, so a killed
    // process loses none of them.
    if (file.write(record) != record.size())
        throw std::runtime_error(file.errorString().toStdString());
    // Each append asks the flusher for its file, which gathers the requests of a moment into one
    // flush.
    m_flusher.Request(fileName);
}

void TRecoveryJournal::Reset()
{
    m_changed.clear();
    m_changedRootMembers.clear();
    // The journal is closed before its file is removed; the next Write opens both files anew
    // through Begin.
    m_journal.close();
    QFile::remove(m_entry.JournalFile());
    QFile::remove(m_entry.BaseFile());
}

void TRecoveryJournal::TurnOff(const QString &problem)
{
    // With the state Off, HistoryChanged writes nothing more, and the files already written stay
    // where they are.
    m_journal.close();
    m_state = TState::Off;
    m_problem = problem;
    Q_EMIT TurnedOff(problem);
}
