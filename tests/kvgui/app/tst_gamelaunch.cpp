// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoganswerer.h"
#include "kvcore/io/filefailure.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"
#include "standingame.h"
#include "standinlauncher.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

namespace {

// Owner read, write and run, group read and run: enough for the system to try running the file.
constexpr QFileDevice::Permissions Executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup;

// The system's number for a file that is no program it can run.
#ifdef Q_OS_WIN
constexpr int NotAProgram = ERROR_BAD_EXE_FORMAT;
#else
constexpr int NotAProgram = ENOEXEC;
#endif

// Writes the game program as given and then sets its permissions, so a row can have content and
// executable bit independently.
void WriteGame(const QByteArray &content, QFileDevice::Permissions permissions)
{
    WriteFile(GameProgram, content);
    QVERIFY(QFile::setPermissions(GameProgram, permissions));
}

} // namespace

class TestGameLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startSavesThenStarts_data();
    void startSavesThenStarts();
    void gameOutlivesTheTool();
    void entriesComeBackAfterEachGame();
    void failedStartShowsTheError_data();
    void failedStartShowsTheError();
    void saveFailureStopsTheStart();
    void keptChangeOnDiskStopsTheStart();
#ifndef Q_OS_WIN
    void windowsGameStartsThroughTheLauncher_data();
    void windowsGameStartsThroughTheLauncher();
#endif

private:
    // The menu bar's button for the action.
    QToolButton *StartButton(QAction *action) const;
    // A change in memory that only a save can bring to the file.
    void EditDocument();

    TMainWindowFixture m_window;
};

void TestGameLaunch::initTestCase()
{
    InitApplication();
    // Unset so no launcher from the surrounding environment takes part unless a test sets one up.
    qunsetenv(LauncherVariable);
}

void TestGameLaunch::init()
{
    m_window.Open(DemoDocument());
}

void TestGameLaunch::cleanup()
{
    ReleaseStandInGame();
    m_window.Close();
}

QToolButton *TestGameLaunch::StartButton(QAction *action) const
{
    // The start buttons live in the menu bar's top-right corner widget; the match is by their
    // default action, and nullptr when none shows it.
    for (QToolButton *button : m_window->menuBar()->cornerWidget(Qt::TopRightCorner)->findChildren<QToolButton *>()) {
        if (button->defaultAction() == action)
            return button;
    }
    return nullptr;
}

void TestGameLaunch::EditDocument()
{
    // Changed in memory only: finding this name in the file later shows that starting saved first.
    SetStr(RootOf(*m_window), "modname", "Indítás előtt");
}

void TestGameLaunch::startSavesThenStarts_data()
{
    QTest::addColumn<bool>("windowed");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("arguments");
    // Three ways for each of the two modes, six rows; only the windowed start passes
    // GameWindowedArgument.
    for (const char *way : {"button", "key", "menu"}) {
        QTest::addRow("full screen, %s", way) << false << QString::fromLatin1(way) << QStringList();
        QTest::addRow("windowed, %s", way) << true << QString::fromLatin1(way) << QStringList{GameWindowedArgument};
    }
}

void TestGameLaunch::startSavesThenStarts()
{
    QFETCH(bool, windowed);
    QFETCH(QString, way);
    QFETCH(QStringList, arguments);
    CopyStandInGame();
    EditDocument();
    QAction *start = NamedAction(*m_window, windowed ? "KVAStartGameWindowed" : "KVAStartGame");
    QToolButton *button = StartButton(start);
    QVERIFY(button);
    QVERIFY(!GameRunning(*m_window));

    if (way == QStringLiteral("key"))
        QTest::keyClick(m_window.get(), Qt::Key_F5, windowed ? Qt::ShiftModifier : Qt::NoModifier);
    else if (way == QStringLiteral("menu"))
        QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Fájl"), start));
    else
        QTest::mouseClick(button, Qt::LeftButton);
    // Checked right after the click, before any waiting: both actions and the button are off from
    // the moment of the start.
    QVERIFY(GameRunning(*m_window));
    for (QAction *action : {NamedAction(*m_window, "KVAStartGame"), NamedAction(*m_window, "KVAStartGameWindowed")})
        QVERIFY(!action->isEnabled());
    QVERIFY(!button->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(StandInGameStarted(), 10000);
    // The record's last entry is the game's working folder, the rest are its arguments.
    QStringList record = StandInGameRecord();
    QCOMPARE(QDir(record.takeLast()).canonicalPath(), QDir::current().canonicalPath());
    QCOMPARE(record, arguments);
    // The game found the data file as the start saved it.
    const QByteArray saved = FileBytes(TKVFormMain::DocumentFileName);
    QVERIFY(saved.contains(QByteArray::fromStdString(Utf8ToAnsi("\"modname\" : \"Indítás előtt\""))));
    // seen.json is the data file as the game read it; matching the saved bytes shows the save
    // finished before the game started.
    QCOMPARE(FileBytes(QStringLiteral("seen.json")), saved);
    // Still running: the entries stay disabled.
    m_window->UpdateActions();
    QVERIFY(!NamedAction(*m_window, "KVAStartGame")->isEnabled());

    ReleaseStandInGame();
    // No call here brings them back: the game's end alone must re-enable them.
    QTRY_VERIFY_WITH_TIMEOUT(NamedAction(*m_window, "KVAStartGame")->isEnabled(), 10000);
    QVERIFY(NamedAction(*m_window, "KVAStartGameWindowed")->isEnabled());
    QVERIFY(button->isEnabled());
    QVERIFY(QFile::exists(QStringLiteral("ended")));
    QVERIFY(!GameRunning(*m_window));
}

void TestGameLaunch::gameOutlivesTheTool()
{
    CopyStandInGame();
    QTest::mouseClick(StartButton(NamedAction(*m_window, "KVAStartGame")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(StandInGameStarted(), 10000);
    m_window.DropWindow();
    // Dropping the window did not end the game.
    QVERIFY(!QFile::exists(QStringLiteral("ended")));
    // Only a game that is still running can notice the release.
    ReleaseStandInGame();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("ended")), 10000);
}

void TestGameLaunch::entriesComeBackAfterEachGame()
{
    CopyStandInGame();
    QAction *start = NamedAction(*m_window, "KVAStartGame");
    for (const bool windowed : {false, true}) {
        // Files from the previous round are removed, so StandInGameStarted and "ended" tell about
        // this round only.
        for (const char *left : {"call.txt", "release", "ended"})
            QFile::remove(QString::fromLatin1(left));
        QTest::keyClick(m_window.get(), Qt::Key_F5, windowed ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(!start->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(StandInGameStarted(), 10000);
        // The game's end comes back by itself: nothing here asks the window or the process.
        QSignalSpy changed(start, &QAction::changed);
        ReleaseStandInGame();
        QVERIFY(changed.wait(10000));
        QVERIFY(start->isEnabled());
        QVERIFY(NamedAction(*m_window, "KVAStartGameWindowed")->isEnabled());
        QVERIFY(QFile::exists(QStringLiteral("ended")));
    }
}

void TestGameLaunch::failedStartShowsTheError_data()
{
    QTest::addColumn<QByteArray>("program"); // empty: no program at all
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("windowed");
    QTest::addColumn<QString>("message");
    // The code, then why in the user's words.
    const auto failed = [](const char *command, int code) {
        return QStringLiteral("Failed to execute %1 : %2 (%3)")
            .arg(QString::fromLatin1(command))
            .arg(code)
            .arg(QString::fromStdString(SystemErrorReason(code)));
    };
    // No file at all gives code 2, in both modes.
    QTest::newRow("missing") << QByteArray() << 0 << false << failed("Brondal.exe", 2);
    QTest::newRow("missing, windowed") << QByteArray() << 0 << true << failed("Brondal.exe windowed", 2);
    // Text with the executable bits set is refused by the system itself, giving NotAProgram.
    QTest::newRow("not a program") << QByteArray("just some text\n") << int(Executable) << true
                                   << failed("Brondal.exe windowed", NotAProgram);
#ifndef Q_OS_WIN
    // Windows has no executable bit, and starts a Windows program itself.
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\n")
                                    << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner) << false
                                    << QStringLiteral("Failed to execute Brondal.exe : 13 (nincs hozzá jogosultság)");
    // Shared by two rows; the second has no executable bit, so a Windows program is recognised
    // from its content, not from its permissions.
    const QString missingLauncher =
        QStringLiteral("A játék (Brondal.exe) Windows-program: az elindításához a Wine kell, de a „wine” parancs nem "
                       "található. Telepítsd a „wine” csomagot (például: sudo apt install wine), majd indítsd újra a "
                       "játékot.");
    QTest::newRow("Windows program, no launcher") << WindowsProgram() << int(Executable) << false << missingLauncher;
    QTest::newRow("Windows program, no launcher, windowed")
        << WindowsProgram() << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner) << true << missingLauncher;
#endif
}

void TestGameLaunch::failedStartShowsTheError()
{
    QFETCH(QByteArray, program);
    QFETCH(int, permissions);
    QFETCH(bool, windowed);
    QFETCH(QString, message);
    if (!program.isEmpty())
        WriteGame(program, QFileDevice::Permissions(permissions));
    // Only a Windows program asks for one.
    const TNoLauncher noLauncher;
    EditDocument();
    DialogAnswerer answerer({QStringLiteral("OK")});
    QTest::mouseClick(
        StartButton(windowed ? NamedAction(*m_window, "KVAStartGameWindowed") : NamedAction(*m_window, "KVAStartGame")),
        Qt::LeftButton);
    QCOMPARE(answerer.Boxes().size(), 1);
    // The error dialog by its object name, not some other box.
    QCOMPARE(answerer.Boxes().first().ObjectName, QStringLiteral("KVErrorDialog"));
    QCOMPARE(answerer.Boxes().first().Text, message);
    // The save came first; the entries stay available.
    QVERIFY(FileBytes(TKVFormMain::DocumentFileName)
                .contains(QByteArray::fromStdString(Utf8ToAnsi("\"modname\" : \"Indítás előtt\""))));
    QVERIFY(!GameRunning(*m_window));
    m_window->UpdateActions();
    QVERIFY(NamedAction(*m_window, "KVAStartGame")->isEnabled());
    QVERIFY(NamedAction(*m_window, "KVAStartGameWindowed")->isEnabled());
    // A failed start leaves the tool open and usable.
    QVERIFY(m_window->isVisible());
}

void TestGameLaunch::keptChangeOnDiskStopsTheStart()
{
    CopyStandInGame();
    // Two more bytes leave the JSON the same but change size and content, so the file counts as
    // changed on disk.
    const QByteArray changed = FileBytes(TKVFormMain::DocumentFileName) + "\r\n";
    WriteFile(TKVFormMain::DocumentFileName, changed);
    // Nem keeps the other program's file: the start stops with nothing written and no game.
    DialogAnswerer answerer({QStringLiteral("Nem")});
    QTest::mouseClick(StartButton(NamedAction(*m_window, "KVAStartGame")), Qt::LeftButton);
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("A fájl megváltozott a lemezen. Felülírod?"));
    QVERIFY(!GameRunning(*m_window));
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), changed);
}

void TestGameLaunch::saveFailureStopsTheStart()
{
    CopyStandInGame();
    // A folder where the file should be: the save cannot replace it.
    QVERIFY(QFile::remove(TKVFormMain::DocumentFileName));
    // A directory under the data file's name, so the save's rename cannot put the file in place.
    QVERIFY(QDir().mkpath(TKVFormMain::DocumentFileName));
    DialogAnswerer answerer({QStringLiteral("OK")});
    QTest::mouseClick(StartButton(NamedAction(*m_window, "KVAStartGame")), Qt::LeftButton);
    QCOMPARE(answerer.Boxes().size(), 1);
    // Refused before anything is written.
    QVERIFY2(
        answerer.Boxes().first().Text.startsWith(QStringLiteral("Nem hozható létre a %1: ")
                                                     .arg(QDir::toNativeSeparators(QStringLiteral("data/stuff.json")))),
        qPrintable(answerer.Boxes().first().Text));
    QVERIFY(!GameRunning(*m_window));
    m_window->UpdateActions();
    QVERIFY(NamedAction(*m_window, "KVAStartGame")->isEnabled());
}

#ifndef Q_OS_WIN
void TestGameLaunch::windowsGameStartsThroughTheLauncher_data()
{
    QTest::addColumn<bool>("windowed");
    QTest::addColumn<QStringList>("arguments");
    // The launcher gets the game program as its first argument, then the windowed argument if any.
    QTest::newRow("full screen") << false << QStringList{GameProgram};
    QTest::newRow("windowed") << true << QStringList{GameProgram, GameWindowedArgument};
}

void TestGameLaunch::windowsGameStartsThroughTheLauncher()
{
    QFETCH(bool, windowed);
    QFETCH(QStringList, arguments);
    // As copied from Windows: no executable bit.
    WriteGame(WindowsProgram(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Kept for the whole test; Release below ends its run.
    const TStandInLauncher launcher;
    EditDocument();
    QTest::mouseClick(
        StartButton(windowed ? NamedAction(*m_window, "KVAStartGameWindowed") : NamedAction(*m_window, "KVAStartGame")),
        Qt::LeftButton);
    QVERIFY(GameRunning(*m_window));
    QVERIFY(!NamedAction(*m_window, "KVAStartGame")->isEnabled());

    QTRY_VERIFY(launcher.Called());
    QCOMPARE(launcher.Arguments(), arguments);
    // The launcher runs in the physical current folder.
    QCOMPARE(launcher.WorkingFolder(), PhysicalCurrentFolder());
    QVERIFY(FileBytes(TKVFormMain::DocumentFileName)
                .contains(QByteArray::fromStdString(Utf8ToAnsi("\"modname\" : \"Indítás előtt\""))));
    m_window->UpdateActions();
    QVERIFY(!NamedAction(*m_window, "KVAStartGameWindowed")->isEnabled());

    launcher.Release();
    // The end of the launcher's run counts as the game's end and brings the entries back.
    QTRY_VERIFY(NamedAction(*m_window, "KVAStartGame")->isEnabled());
    QVERIFY(NamedAction(*m_window, "KVAStartGameWindowed")->isEnabled());
}
#endif

QTEST_MAIN(TestGameLaunch)
#include "tst_gamelaunch.moc"
