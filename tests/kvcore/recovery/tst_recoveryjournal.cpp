// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentsteps.h"
#include "gamefolder.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/recovery/journalrecovery.h"
#include "kvcore/recovery/recoveryjournal.h"
#include "loadeddocument.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace DocumentSteps;

namespace {

// The bytes a save of the document would write.
QByteArray SaveBytes(const TJSONObject &root)
{
    // Comparing these bytes rather than the trees makes a test fail on any difference the save
    // would show, encoding included.
    return QByteArray::fromStdString(WriteJSON(root, TJSONEncoding::AnsiCodePage));
}

std::optional<TRecoveredDocument> Recover()
{
    // Reads the recovery entry of the working folder, which is the folder that StartJournal hands
    // the journal, for the document's data file name.
    return RecoverDocument(TRecoveryEntry(QDir::currentPath()), TKVDocument::FileName);
}

} // namespace

class TestRecoveryJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyStepIsRestoredAsASaveWouldWriteIt_data();
    void everyStepIsRestoredAsASaveWouldWriteIt();
    void aJournalCutInItsLastRecordRestoresTheStepsBeforeIt();
    void aDamagedJournalRestoresOnlyWholeSteps_data();
    void aDamagedJournalRestoresOnlyWholeSteps();
    void aChangedOrMissingDataFileStillRestoresFromTheBaseCopy_data();
    void aChangedOrMissingDataFileStillRestoresFromTheBaseCopy();
    void theJournalHoldsOnlyUnsavedChanges();
    void aStaleLockOfADeadProcessIsTakenOver();
    void aSecondEditorOfTheFolderJournalsNothing();
    void aJournalFolderThatCannotBeMadeTurnsRecoveryOff();
    void aJournalThatCannotBeWrittenTurnsRecoveryOffOnce();
    void onlyTheNewestDiscardedRecoveriesAreKept();

private:
    // Valid only between init and cleanup, since m_loaded is null outside them.
    TKVDocument &Document() { return m_loaded->Document(); }
    TRecoveryJournal &StartJournal()
    {
        // The new journal is built before the assignment destroys any earlier one, so each test
        // calls this at most once.
        m_journal = std::make_unique<TRecoveryJournal>(Document(), QDir::currentPath());
        m_journal->Start();
        return *m_journal;
    }

    std::unique_ptr<TLoadedDocument> m_loaded;
    std::unique_ptr<TRecoveryJournal> m_journal;
};

void TestRecoveryJournal::init()
{
    // Every test starts from a fresh load of the same document, so each journal has the same base.
    m_loaded = std::make_unique<TLoadedDocument>(DocumentSteps::Document);
    QVERIFY(!m_loaded->LoadFailure());
}

void TestRecoveryJournal::cleanup()
{
    // The journal was built on Document(), so it is released before the loaded document.
    m_journal.reset();
    m_loaded.reset();
}

void TestRecoveryJournal::everyStepIsRestoredAsASaveWouldWriteIt_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("undone");
    for (const auto &[name, step] : Steps())
        QTest::newRow(qPrintable(name)) << name << 0;
    // Beyond the one row per named step, this row replays one step and then undoes, redoes and
    // undoes it again, so the journal must hold a redo and an undo of the same step.
    QTest::newRow("undo after a redo") << QStringLiteral("keyed item removed") << 1;
}

void TestRecoveryJournal::everyStepIsRestoredAsASaveWouldWriteIt()
{
    QFETCH(QString, step);
    QFETCH(int, undone);
    StartJournal();
    // Typing before the step, so that the step replays onto a changed
    // document, and its undo leaves one.
    SelectItem(Document(), "terrain_modifiers", 0);
    // Two edits of the same field in a row, the second extending the first, give the journal
    // successive values of one field before the step.
    Document().EditField(Row(TItemKind::TerrainM, PanelTags::Name), std::string("N"));
    Document().EditField(Row(TItemKind::TerrainM, PanelTags::Name), std::string("No"));
    Steps().at(step)(Document());
    // Each pass ends one undo back from where it began, so undone = 1 leaves only the typed "No"
    // on top of the base.
    for (int i = 0; i < undone; ++i) {
        Document().UndoStack()->undo();
        Document().UndoStack()->redo();
        Document().UndoStack()->undo();
    }
    // Taken after the undo and redo, so recovery must replay to where the stack stands, not to the
    // furthest state it reached.
    const QByteArray expected = SaveBytes(*Document().Root());
    // Left behind as a killed editor leaves it.
    m_journal.reset();

    const std::optional<TRecoveredDocument> recovered = Recover();
    QVERIFY(recovered);
    QCOMPARE(SaveBytes(*recovered->Root), expected);
    QVERIFY(!recovered->Damaged);
    QVERIFY(!recovered->BaseChanged);
    // At least the typing was journaled, so a time of the last record exists.
    QVERIFY(recovered->LastTime.isValid());
}

void TestRecoveryJournal::aJournalCutInItsLastRecordRestoresTheStepsBeforeIt()
{
    // Built on the same folder as the journal, so JournalFile() names the file that the journal
    // writes.
    const TRecoveryEntry entry(QDir::currentPath());
    StartJournal();
    Steps().at(QStringLiteral("position added"))(Document());
    Steps().at(QStringLiteral("hat typed"))(Document());
    const QByteArray twoSteps = SaveBytes(*Document().Root());
    // The size after two steps; the third step's record must lie past this, as the check below the
    // loop confirms.
    const qint64 wholeSize = QFileInfo(entry.JournalFile()).size();
    Steps().at(QStringLiteral("items swapped"))(Document());
    m_journal.reset();
    const QByteArray journal = FileBytes(entry.JournalFile());
    QVERIFY(journal.size() > wholeSize);

    // Tries every length from the end of the second record up to one byte short of the whole file.
    // At exactly wholeSize the cut falls on a record boundary and counts as undamaged, while any
    // longer cut leaves part of the third record, which is dropped and marks the result Damaged.
    for (qint64 cut = wholeSize; cut < journal.size(); ++cut) {
        WriteFile(entry.JournalFile(), journal.left(cut));
        const std::optional<TRecoveredDocument> recovered = Recover();
        // The cut length is the failure message, so the failing length is reported.
        QVERIFY2(recovered, qPrintable(QString::number(cut)));
        QCOMPARE(recovered->Steps, 2);
        QCOMPARE(recovered->Damaged, cut > wholeSize);
        QCOMPARE(SaveBytes(*recovered->Root), twoSteps);
    }
}

void TestRecoveryJournal::aDamagedJournalRestoresOnlyWholeSteps_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("restores");
    // damage: "+" appends what follows, "~N" flips the byte N from the end,
    // "version" writes another version's start.
    QTest::newRow("garbage after the steps") << QByteArray("+garbage") << 2 << true;
    // The third byte from the end lies in the second step's record, so that record is rejected and
    // only the first step survives.
    QTest::newRow("a byte of the last step altered") << QByteArray("~3") << 1 << true;
    // A journal whose start names another version is refused as a whole rather than restored with
    // zero steps.
    QTest::newRow("another version") << QByteArray("version") << 0 << false;
}

void TestRecoveryJournal::aDamagedJournalRestoresOnlyWholeSteps()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, steps);
    QFETCH(bool, restores);
    const TRecoveryEntry entry(QDir::currentPath());
    StartJournal();
    Steps().at(QStringLiteral("position added"))(Document());
    const QByteArray oneStep = SaveBytes(*Document().Root());
    Steps().at(QStringLiteral("item added"))(Document());
    const QByteArray twoSteps = SaveBytes(*Document().Root());
    m_journal.reset();

    QByteArray journal = FileBytes(entry.JournalFile());
    if (damage.startsWith('+'))
        journal += damage.mid(1);
    else if (damage.startsWith('~'))
        journal[journal.size() - damage.mid(1).toInt()] ^= 0x20;
    else
        journal.replace("journal 1", "journal 9");
    WriteFile(entry.JournalFile(), journal);

    const std::optional<TRecoveredDocument> recovered = Recover();
    // Recovery either yields a document or nothing, never an empty result for a refused journal.
    QCOMPARE(recovered.has_value(), restores);
    if (!restores)
        return;
    QCOMPARE(recovered->Steps, steps);
    // Both restoring rows are Damaged, including the one with trailing garbage whose two steps are
    // whole.
    QVERIFY(recovered->Damaged);
    QCOMPARE(SaveBytes(*recovered->Root), steps == 2 ? twoSteps : oneStep);
}

void TestRecoveryJournal::aChangedOrMissingDataFileStillRestoresFromTheBaseCopy_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("changed") << false;
    QTest::newRow("gone") << true;
}

void TestRecoveryJournal::aChangedOrMissingDataFileStillRestoresFromTheBaseCopy()
{
    QFETCH(bool, removed);
    StartJournal();
    Steps().at(QStringLiteral("hat typed"))(Document());
    const QByteArray expected = SaveBytes(*Document().Root());
    m_journal.reset();
    // After journaling, the data file is deleted or given other content, so recovery can rely only
    // on the base copy the journal kept, and must report BaseChanged.
    if (removed)
        QVERIFY(QFile::remove(TKVDocument::FileName));
    else
        WriteFile(TKVDocument::FileName, "{\"hats\" : [\"another program's\"]}");

    const std::optional<TRecoveredDocument> recovered = Recover();
    QVERIFY(recovered);
    QVERIFY(recovered->BaseChanged);
    QCOMPARE(SaveBytes(*recovered->Root), expected);
}

void TestRecoveryJournal::theJournalHoldsOnlyUnsavedChanges()
{
    const TRecoveryEntry entry(QDir::currentPath());
    StartJournal();
    // Starting writes nothing; the journal file appears only with the first step.
    QVERIFY(!QFile::exists(entry.JournalFile()));
    Steps().at(QStringLiteral("hat typed"))(Document());
    QVERIFY(QFile::exists(entry.JournalFile()));
    Document().UndoStack()->undo();
    // Undoing back to the loaded state leaves nothing unsaved, so both the journal and the base
    // copy are removed.
    QVERIFY(!QFile::exists(entry.JournalFile()));
    QVERIFY(!QFile::exists(entry.BaseFile()));
    Document().UndoStack()->redo();
    // The redo starts a new journal that holds that single step.
    QCOMPARE(Recover()->Steps, 1);

    // A save: the saved bytes are the next changes' base.
    Document().Save();
    // A save empties the journal, since everything is now on disk.
    QVERIFY(!QFile::exists(entry.JournalFile()));
    Steps().at(QStringLiteral("items swapped"))(Document());
    const QByteArray expected = SaveBytes(*Document().Root());
    // The base copy equals the bytes that the save wrote, not the bytes that were loaded.
    QCOMPARE(FileBytes(entry.BaseFile()), FileBytes(TKVDocument::FileName));
    // The swap replays onto the saved bytes to give the current document.
    QCOMPARE(SaveBytes(*Recover()->Root), expected);

    // A reload starts from the file again.
    Document().Load();
    // A reload drops the journal, like a save.
    QVERIFY(!QFile::exists(entry.JournalFile()));

    Steps().at(QStringLiteral("hat typed"))(Document());
    // Discard removes the journal, and later steps of this document write none.
    m_journal->Discard();
    QVERIFY(!QFile::exists(entry.JournalFile()));
    Steps().at(QStringLiteral("items swapped"))(Document());
    QVERIFY(!QFile::exists(entry.JournalFile()));
}

void TestRecoveryJournal::aStaleLockOfADeadProcessIsTakenOver()
{
    const TRecoveryEntry entry(QDir::currentPath());
    // A process that is gone, by its real number; on Windows a process lasts
    // while a handle of it is open, so the one here is closed first.
    qint64 pid = 0;
    {
        QProcess gone;
        gone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
        QVERIFY(gone.waitForStarted());
        pid = gone.processId();
        QVERIFY(gone.waitForFinished());
    }
    // The lock as this system's lock files are written, with the gone
    // process's number in place of this one's.
    QByteArray lock;
    {
        // A real lock written here shows this system's lock file layout, whose first line is this
        // process's number, as checked below.
        QLockFile own(QDir::current().filePath(QStringLiteral("own.lock")));
        QVERIFY(own.tryLock(0));
        lock = FileBytes(QDir::current().filePath(QStringLiteral("own.lock")));
    }
    QVERIFY(lock.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    // Only the first line is replaced, so the rest of the lock stays as QLockFile wrote it.
    lock.replace(0, lock.indexOf('\n'), QByteArray::number(pid));
    // The journal folder may not exist yet, so it is made before the lock file is placed in it.
    QVERIFY(QDir().mkpath(entry.Folder()));
    WriteFile(entry.LockFile(), lock);

    StartJournal();
    // Journaling rather than HeldElsewhere shows that the dead process's lock was taken over.
    QCOMPARE(m_journal->State(), TRecoveryJournal::TState::Journaling);
    Steps().at(QStringLiteral("hat typed"))(Document());
    QCOMPARE(Recover()->Steps, 1);
}

void TestRecoveryJournal::aSecondEditorOfTheFolderJournalsNothing()
{
    const TRecoveryEntry entry(QDir::currentPath());
    StartJournal();
    Steps().at(QStringLiteral("hat typed"))(Document());
    const QByteArray journal = FileBytes(entry.JournalFile());

    // A second document on the same working folder, as a second editor would open it.
    TKVDocument second;
    second.Load();
    TRecoveryJournal secondJournal(second, QDir::currentPath());
    // The state is already known at construction, before Start.
    QCOMPARE(secondJournal.State(), TRecoveryJournal::TState::HeldElsewhere);
    secondJournal.Start();
    Steps().at(QStringLiteral("items swapped"))(second);
    // Saved under another name, so the data file that the first journal uses as its base is
    // untouched.
    second.Save(QStringLiteral("elsewhere.json"));
    // The first journal's file is byte for byte the same, so the second editor wrote nothing to
    // it.
    QCOMPARE(FileBytes(entry.JournalFile()), journal);

    // Once the first is gone, the folder's next editor takes the journal.
    m_journal.reset();
    TRecoveryJournal third(second, QDir::currentPath());
    QCOMPARE(third.State(), TRecoveryJournal::TState::Journaling);
}

void TestRecoveryJournal::aJournalFolderThatCannotBeMadeTurnsRecoveryOff()
{
#ifdef Q_OS_WIN
    QSKIP("the user's data folder of Windows does not follow XDG_DATA_HOME");
#endif
    // A plain file at the path that XDG_DATA_HOME gives leaves no way to create the journal folder
    // below it.
    WriteFile(qEnvironmentVariable("XDG_DATA_HOME"), "a file where the folder should be");
    StartJournal();
    // Recovery is off, and Problem carries a non-empty reason.
    QCOMPARE(m_journal->State(), TRecoveryJournal::TState::Off);
    QVERIFY(!m_journal->Problem().isEmpty());
    Steps().at(QStringLiteral("hat typed"))(Document());
    // Editing goes on and the document is still marked modified without a journal.
    QVERIFY(Document().IsModified());
}

void TestRecoveryJournal::aJournalThatCannotBeWrittenTurnsRecoveryOffOnce()
{
    const TRecoveryEntry entry(QDir::currentPath());
    StartJournal();
    QSignalSpy turnedOff(m_journal.get(), &TRecoveryJournal::TurnedOff);
    // A folder where the base's copy goes.
    QVERIFY(QDir().mkpath(entry.BaseFile()));
    Steps().at(QStringLiteral("hat typed"))(Document());
    Steps().at(QStringLiteral("items swapped"))(Document());
    // Two steps but one signal, since the journal stops trying once it is off.
    QCOMPARE(turnedOff.count(), 1);
    // The signal's first argument carries a non-empty message.
    QVERIFY(!turnedOff.first().first().toString().isEmpty());
    QCOMPARE(m_journal->State(), TRecoveryJournal::TState::Off);
    // Both steps stay on the undo stack, since the journal failing does not undo any edit.
    QCOMPARE(Document().UndoStack()->count(), 2);
}

void TestRecoveryJournal::onlyTheNewestDiscardedRecoveriesAreKept()
{
    const TRecoveryEntry entry(QDir::currentPath());
    const QDateTime first(QDate(2026, 1, 2), QTime(3, 4, 5));
    QString last;
    // Writes KeptDiscarded + 2 files one second apart, each holding its own index.
    for (int i = 0; i < TRecoveryEntry::KeptDiscarded + 2; ++i)
        last = entry.KeepDiscarded(QByteArray::number(i), first.addSecs(i));
    // The name carries the time to the second, so the last file is the one for KeptDiscarded + 1
    // seconds after the first.
    QCOMPARE(QFileInfo(last).fileName(), QStringLiteral("discarded-20260102-030416.json"));
    QCOMPARE(FileBytes(last), QByteArray::number(TRecoveryEntry::KeptDiscarded + 1));
    const QStringList kept =
        QDir(entry.Folder()).entryList({QStringLiteral("discarded-*.json")}, QDir::Files, QDir::Name);
    QCOMPARE(kept.size(), TRecoveryEntry::KeptDiscarded);
    // The two oldest files, for seconds 0 and 1, were dropped, so the first kept name is the one
    // for second 2.
    QCOMPARE(kept.first(), QStringLiteral("discarded-20260102-030407.json"));
}

QTEST_GUILESS_MAIN(TestRecoveryJournal)
#include "tst_recoveryjournal.moc"
