// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoganswerer.h"
#include "documentsteps.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/recovery/recoveryjournal.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvsharedfolderbar.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QUndoStack>

namespace {

// The start of the text of the box shown at startup when a journal is left over; the tests compare
// it with startsWith.
const QString Question = QStringLiteral("A Karvelin legutóbb nem zárult be rendesen. Visszaállítod a mentetlen "
                                        "változtatásokat?");

QByteArray SaveBytes(const QObject &window)
{
    // Encodes the window's document with the ANSI code page, the same way the data file's bytes
    // are compared elsewhere.
    return QByteArray::fromStdString(WriteJSON(*RootOf(window), TJSONEncoding::AnsiCodePage));
}

// The bytes a save of the data file as it is on disk would write.
QByteArray DiskSaveBytes()
{
    TKVDocument document;
    document.Load();
    return QByteArray::fromStdString(WriteJSON(*document.Root(), TJSONEncoding::AnsiCodePage));
}

// Leaves a journal of one step, as an editor killed after it would; the
// bytes a save would have written come back.
QByteArray LeaveJournal()
{
    TKVDocument document;
    document.Load();
    // Start runs before the edit, so the journal records that edit. The document and journal go
    // out of scope on return, and the tests below still find the journal at the next start.
    TRecoveryJournal journal(document, QDir::currentPath());
    journal.Start();
    DocumentSteps::SelectItem(document, "hats", 0);
    // The name "elveszett" is what the differences dialog in a later test must show.
    document.EditField(DocumentSteps::Row(TItemKind::Hat, PanelTags::Name), std::string("elveszett"));
    return QByteArray::fromStdString(WriteJSON(*document.Root(), TJSONEncoding::AnsiCodePage));
}

// Opens the main window as OpenMainWindow does, with the test's own answerer
// for the boxes, whose texts the test reads.
std::unique_ptr<TKVFormMain> OpenAnswered()
{
    auto window = std::make_unique<TKVFormMain>();
    window->show();
    window->activateWindow();
    // qFail records the failure but does not end the calling test; the window is still returned.
    if (!QTest::qWaitForWindowActive(window.get()))
        QTest::qFail("the window did not become active", __FILE__, __LINE__);
    return window;
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitApplication(); }
    void init();
    void cleanup();
    void aKilledEditorsStepsAreRestored_data();
    void aKilledEditorsStepsAreRestored();
    void discardingKeepsTheRecoveredTextAside();
    void lookingFirstShowsTheDifferingLinesAndAsksAgain();
    void aChangedDataFileIsSaidAndRestoredOver();
    void aDamagedJournalSaysHowManyStepsItRestores();
    void aSecondEditorSaysThatItJournalsNothing();
    void anUnwritableJournalFolderIsSaidInTheStatusBar();
    void discardingOnQuitRemovesTheJournal();

private:
    // A new folder object is made for each test in init and destroyed in cleanup.
    std::unique_ptr<TEditorGameFolder> m_folder;
};

void TestRecovery::init()
{
    m_folder = std::make_unique<TEditorGameFolder>();
    // Every test starts from the same demo data file.
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
}

void TestRecovery::cleanup()
{
    m_folder.reset();
}

void TestRecovery::aKilledEditorsStepsAreRestored_data()
{
    QTest::addColumn<QString>("step");
    for (const char *step :
         {"typing", "map right-click", "paste of many", "source applied", "undo after a redo", "reload"})
        QTest::newRow(step) << QString::fromUtf8(step);
}

void TestRecovery::aKilledEditorsStepsAreRestored()
{
    QFETCH(QString, step);
    QProcess editor;
    // The child process runs the named step and prints "ready". Killing it then leaves its journal
    // behind, as a crash would.
    editor.start(QStringLiteral(RECOVERY_CHILD_PATH), {step});
    QVERIFY(editor.waitForStarted());
    while (!editor.canReadLine())
        QVERIFY2(editor.waitForReadyRead(60000), editor.readAllStandardError().constData());
    // Windows ends the line with CR LF.
    QCOMPARE(editor.readLine().trimmed(), QByteArray("ready"));
    editor.kill();
    QVERIFY(editor.waitForFinished());
    const QByteArray expected = FileBytes(QStringLiteral("expected.json"));
    const QByteArray disk = DiskSaveBytes();
    // The expected state must differ from the disk's, or the restore would not be visible.
    QVERIFY(expected != disk);

    DialogAnswerer answerer({QStringLiteral("Visszaállítás")});
    auto window = OpenAnswered();
    QVERIFY(answerer.AllAnswered());
    const DialogAnswerer::Seen &box = answerer.Boxes().first();
    QVERIFY2(box.Text.startsWith(Question), qPrintable(box.Text));
    QCOMPARE(box.Default, QStringLiteral("Visszaállítás"));
    // The question box has three buttons; the tests answer it with Visszaállítás, Elvetés or
    // Megnézem.
    QCOMPARE(box.Buttons.size(), 3);
    QCOMPARE(SaveBytes(*window), expected);
    // The '*' in the title marks the restored document as modified.
    QVERIFY(window->windowTitle().contains(QLatin1Char('*')));

    // One undo goes back to the disk's contents, so the restored steps sit in the history on top
    // of the loaded file.
    window->ExecuteAction(NamedAction(*window, "KVAUndo"));
    QCOMPARE(SaveBytes(*window), disk);
}

void TestRecovery::discardingKeepsTheRecoveredTextAside()
{
    const QByteArray expected = LeaveJournal();
    const TRecoveryEntry entry(QDir::currentPath());
    DialogAnswerer answerer({QStringLiteral("Elvetés"), QStringLiteral("OK")});
    auto window = OpenAnswered();
    QVERIFY(answerer.AllAnswered());
    // Discarding keeps the recovered text in one "discarded-*.json" file in the entry's folder and
    // removes the journal itself.
    const QStringList kept = QDir(entry.Folder()).entryList({QStringLiteral("discarded-*.json")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(FileBytes(QDir(entry.Folder()).filePath(kept.first())), expected);
    // The second box, answered with "OK", names the file that was kept.
    QVERIFY(answerer.Boxes().at(1).Text.contains(kept.first()));
    QVERIFY(!DocumentOf(*window).IsModified());
    QVERIFY(!QFile::exists(entry.JournalFile()));
}

void TestRecovery::lookingFirstShowsTheDifferingLinesAndAsksAgain()
{
    LeaveJournal();
    QString shown;
    QTimer lookAt;
    // Polls every 10 ms for the differences dialog, copies its lines and closes it with Escape.
    // After that the question comes again, which makes two boxes in all.
    connect(&lookAt, &QTimer::timeout, this, [&shown] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QStringLiteral("KVRecoveryDifferences"))
            return;
        shown = NamedChild<QPlainTextEdit>(*dialog, "KVRecoveryLines")->toPlainText();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    lookAt.start(10);
    DialogAnswerer answerer({QStringLiteral("Megnézem"), QStringLiteral("Visszaállítás")});
    auto window = OpenAnswered();
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(answerer.Boxes().size(), 2);
    QVERIFY2(shown.contains(QStringLiteral("+ ")) && shown.contains(QStringLiteral("elveszett")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("- ")));
    QVERIFY(DocumentOf(*window).IsModified());
}

void TestRecovery::aChangedDataFileIsSaidAndRestoredOver()
{
    const QByteArray expected = LeaveJournal();
    // Changes the data file on disk after the journal was written, so the restore applies over a
    // file that differs from the one it was made on.
    WriteFile(TKVFormMain::DocumentFileName, DemoDocument().replace("\"day_length\" : 1440", "\"day_length\" : 720"));
    const QByteArray changed = DiskSaveBytes();
    std::unique_ptr<TKVFormMain> window;
    {
        DialogAnswerer answerer({QStringLiteral("Visszaállítás")});
        window = OpenAnswered();
        QVERIFY(answerer.AllAnswered());
        QVERIFY(answerer.Boxes().first().Text.contains(
            QStringLiteral("A %1 azóta megváltozott.")
                .arg(QDir::toNativeSeparators(QStringLiteral("data/stuff.json")))));
    }
    QCOMPARE(SaveBytes(*window), expected);
    // A save asks, as over any file that another program changed.
    const QByteArray onDisk = FileBytes(TKVFormMain::DocumentFileName);
    DialogAnswerer keep({QStringLiteral("Nem")});
    window->ExecuteAction(NamedAction(*window, "KVASave"));
    QVERIFY(keep.AllAnswered());
    QCOMPARE(keep.Boxes().first().Text, QStringLiteral("A fájl megváltozott a lemezen. Felülírod?"));
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), onDisk);
    window->ExecuteAction(NamedAction(*window, "KVAUndo"));
    // Undo yields the changed disk contents, so the changed file is the base under the restored
    // step.
    QCOMPARE(SaveBytes(*window), changed);
}

void TestRecovery::aDamagedJournalSaysHowManyStepsItRestores()
{
    const QByteArray expected = LeaveJournal();
    // Adds bytes after the one recorded step. The box still offers that step and says the end of
    // the journal is damaged.
    AppendFile(TRecoveryEntry(QDir::currentPath()).JournalFile(), "KVRS\x01\x02 cut short by a power cut");
    DialogAnswerer answerer({QStringLiteral("Visszaállítás")});
    auto window = OpenAnswered();
    QVERIFY(answerer.AllAnswered());
    const QString text = answerer.Boxes().first().Text;
    QVERIFY2(text.contains(QStringLiteral("(1 lépés, utoljára ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("A napló vége sérült; az előtte lévő 1 lépés állítható vissza.")));
    QCOMPARE(SaveBytes(*window), expected);
}

void TestRecovery::aSecondEditorSaysThatItJournalsNothing()
{
    TKVDocument first;
    // A document holding a journal in the same folder makes the window opened next show the
    // shared-folder bar.
    TRecoveryJournal holder(first, QDir::currentPath());
    auto window = OpenMainWindow();
    auto *bar = window->findChild<TKVSharedFolderBar *>();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->findChild<QLabel *>()->text(), TKVSharedFolderBar::Text);
}

void TestRecovery::anUnwritableJournalFolderIsSaidInTheStatusBar()
{
#ifdef Q_OS_WIN
    QSKIP("the user's data folder of Windows does not follow XDG_DATA_HOME");
#endif
    // A file placed where the data folder should be leaves the journal switched off. This is
    // reported in the status bar, and no shared-folder bar is shown.
    WriteFile(qEnvironmentVariable("XDG_DATA_HOME"), "a file where the folder should be");
    auto window = OpenMainWindow();
    QVERIFY2(
        window->statusBar()->currentMessage().startsWith(QStringLiteral("A helyreállítási napló ki van kapcsolva")),
        qPrintable(window->statusBar()->currentMessage()));
    QVERIFY(!window->findChild<TKVSharedFolderBar *>());
}

void TestRecovery::discardingOnQuitRemovesTheJournal()
{
    const TRecoveryEntry entry(QDir::currentPath());
    auto window = OpenMainWindow();
    DocumentSteps::SelectItem(DocumentOf(*window), "hats", 0);
    DocumentOf(*window).EditField(DocumentSteps::Row(TItemKind::Hat, PanelTags::Name), std::string("x"));
    // The edit alone creates the journal file; close() with "Elvetés" must then remove it.
    QVERIFY(QFile::exists(entry.JournalFile()));
    DialogAnswerer answerer({QStringLiteral("Elvetés")});
    QVERIFY(window->close());
    QVERIFY(answerer.AllAnswered());
    QVERIFY(!QFile::exists(entry.JournalFile()));
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
