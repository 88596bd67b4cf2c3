// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvdiskchangebar.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The demo file as another program leaves it: one number changed, the size
// the same, so that only the time and the content tell.
QByteArray ChangedElsewhere()
{
    QByteArray changed = DemoDocument();
    changed.replace("\"day_length\" : 1440", "\"day_length\" : 1441");
    return changed;
}

// Runs in the saving thread right after a rename has put a file in place.
std::function<void(const char *target)> AfterRename;

} // namespace

// Every rename of this program, the save's among them, goes through here:
// another program's write can come between the save's rename and what the
// editor does next, as it may in earnest.
extern "C" int rename(const char *from, const char *to) noexcept
{
    const int renamed = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (renamed == 0 && AfterRename)
        AfterRename(to);
    return renamed;
}

class TestDiskChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void changeElsewhereShowsTheBarUntilReloaded();
    void closedBarComesBackOnTheNextChange();
    void ownSaveDoesNotShowTheBar();
    void sameBytesAreNoChange_data();
    void sameBytesAreNoChange();
    void writeRightAfterASaveIsNoticed();
    void saveOverAChangedFileAsks_data();
    void saveOverAChangedFileAsks();

private:
    TKVDiskChangeBar *Bar() const { return m_window->findChild<TKVDiskChangeBar *>(QStringLiteral("KVDiskChangeBar")); }
    double DayLength() const { return GetNum(DocumentOf(*m_window).Root(), "day_length", 0); }

    TMainWindowFixture m_window;
};

void TestDiskChange::initTestCase()
{
    InitApplication();
}

void TestDiskChange::init()
{
    m_window.Open(DemoDocument());
    QVERIFY(Bar());
    QVERIFY(!Bar()->isVisible());
}

void TestDiskChange::cleanup()
{
    m_window.Close();
}

void TestDiskChange::changeElsewhereShowsTheBarUntilReloaded()
{
    WriteFile(TKVFormMain::DocumentFileName, ChangedElsewhere());
    QTRY_VERIFY(Bar()->isVisible());
    QVERIFY(Bar()->findChild<QLabel *>()->text() == QStringLiteral("A data/stuff.json megváltozott a lemezen."));
    // It never reloads by itself.
    QCOMPARE(DayLength(), 1440.0);
    QTest::mouseClick(NamedChild<QPushButton>(*Bar(), "ReloadButton"), Qt::LeftButton);
    QCOMPARE(DayLength(), 1441.0);
    QVERIFY(!Bar()->isVisible());
}

void TestDiskChange::closedBarComesBackOnTheNextChange()
{
    WriteFile(TKVFormMain::DocumentFileName, ChangedElsewhere());
    QTRY_VERIFY(Bar()->isVisible());
    QTest::mouseClick(NamedChild<QPushButton>(*Bar(), "CloseButton"), Qt::LeftButton);
    QVERIFY(!Bar()->isVisible());
    QTest::qWait(TKVDiskChangeBar::PollMs + 200);
    QVERIFY(!Bar()->isVisible());
    WriteFile(TKVFormMain::DocumentFileName, ChangedElsewhere().replace("1441", "1442"));
    QTRY_VERIFY(Bar()->isVisible());
    QCOMPARE(DayLength(), 1440.0);
}

void TestDiskChange::ownSaveDoesNotShowTheBar()
{
    DialogAnswerer answerer({});
    m_window->ExecuteAction(NamedAction(*m_window, "KVASave"));
    QVERIFY(answerer.Boxes().isEmpty());
    // Long enough for the watcher and a poll to have looked.
    QTest::qWait(TKVDiskChangeBar::PollMs + 200);
    QVERIFY(!Bar()->isVisible());
}

void TestDiskChange::sameBytesAreNoChange_data()
{
    QTest::addColumn<bool>("rewritten");
    // As backup and sync tools leave a file: a new time, not a new byte.
    QTest::newRow("touched") << false;
    QTest::newRow("written again") << true;
}

void TestDiskChange::sameBytesAreNoChange()
{
    QFETCH(bool, rewritten);
    if (rewritten)
        WriteFile(TKVFormMain::DocumentFileName, DemoDocument());
    QFile file(TKVFormMain::DocumentFileName);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    file.close();
    QTest::qWait(TKVDiskChangeBar::PollMs + 200);
    QVERIFY(!Bar()->isVisible());
    DialogAnswerer answerer({});
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(answerer.Boxes().isEmpty());
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), DemoDocument());
}

// Another program writes the moment the save has put the file in place,
// before the editor goes on: its bytes are not taken for the editor's.
void TestDiskChange::writeRightAfterASaveIsNoticed()
{
    TKVDocument &document = DocumentOf(*m_window);
    document.ReplaceRoot(ParsedObject("{\"modname\" : \"mine\"}"));
    const QByteArray name = QFile::encodeName(TKVFormMain::DocumentFileName);
    QByteArray theirs;
    AfterRename = [&](const char *target) {
        if (name != target)
            return;
        // The same size as the editor's, other content.
        theirs = FileBytes(TKVFormMain::DocumentFileName).replace("\"mine\"", "\"them\"");
        const int file = ::open(target, O_WRONLY | O_CLOEXEC);
        if (file >= 0 && ::pwrite(file, theirs.constData(), std::size_t(theirs.size()), 0) == theirs.size())
            AfterRename = nullptr;
        ::close(file);
    };
    document.Save();
    QVERIFY(!AfterRename);
    QVERIFY(theirs.contains("\"them\""));
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), theirs);
    QVERIFY(document.ChangedOnDisk());
}

void TestDiskChange::saveOverAChangedFileAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("Igen") << QStringLiteral("Igen") << true;
    QTest::newRow("Nem") << QStringLiteral("Nem") << false;
    // The other program's save is what a hasty key keeps.
    QTest::newRow("Enter") << QStringLiteral("<Return>") << false;
    QTest::newRow("Escape") << QStringLiteral("<Escape>") << false;
}

void TestDiskChange::saveOverAChangedFileAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, overwritten);
    WriteFile(TKVFormMain::DocumentFileName, ChangedElsewhere());
    DialogAnswerer answerer({answer});
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("A fájl megváltozott a lemezen. Felülírod?"));
    QCOMPARE(answerer.Boxes().first().Buttons, (QStringList{QStringLiteral("Igen"), QStringLiteral("Nem")}));
    QCOMPARE(answerer.Boxes().first().Default, QStringLiteral("Nem"));
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName) == ChangedElsewhere(), !overwritten);
    // After the editor's own save the file is its own again: no bar.
    if (overwritten)
        QVERIFY(!DocumentOf(*m_window).ChangedOnDisk());
    else
        QTRY_VERIFY(Bar()->isVisible());
}

QTEST_MAIN(TestDiskChange)
#include "tst_diskchange.moc"
