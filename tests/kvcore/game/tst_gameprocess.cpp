// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/game/gameprocess.h"
#include "kvcore/io/filefailure.h"

#include "gamefolder.h"
#include "standingame.h"
#include "standinlauncher.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// A program that is not a Windows one: records its arguments, then ends.
const QByteArray ScriptGame = "#!/bin/sh\n"
                              "{ echo \"$#\"; for word in \"$@\"; do echo \"$word\"; done; } > arguments.txt\n";

// Checks how TGameProcess starts a game. IsWindowsProgram looks at the file's first bytes, and
// GameCommand then either keeps the program itself or puts a launcher first, with the program as
// the launcher's first argument. Execute starts that command and throws EProcessError when the
// launcher is absent or cannot run. Running stays true until the started process ends, and Ended
// then arrives once per game on the process's own thread. Each test works in a new TGameFolder
// that init creates and cleanup drops.
constexpr QFileDevice::Permissions Readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions Executable = Readable | QFileDevice::ExeOwner;

// Writes the file, then sets exactly the given bits. A failing QVERIFY here returns only from this
// helper, not from the calling test.
void WriteProgram(const QString &name, const QByteArray &content, QFileDevice::Permissions permissions)
{
    WriteFile(name, content);
    QVERIFY(QFile::setPermissions(name, permissions));
}

// The exact text that MissingLauncherMessage gives and that Execute's EProcessError carries when
// no launcher is found. It names the game's file, so it matches only while GameProgram has that
// name.
const QString MissingLauncher = QStringLiteral(
    "A játék (Brondal.exe) Windows-program: az elindításához a Wine kell, de a „wine” parancs nem található. "
    "Telepítsd a „wine” csomagot (például: sudo apt install wine), majd indítsd újra a játékot.");

// Only away from Windows does a Windows program need a launcher.
#ifdef Q_OS_WIN
#define SKIP_ON_WINDOWS() QSKIP("Windows starts a Windows program itself")
#else
// Elsewhere it expands to nothing, so the test runs.
#define SKIP_ON_WINDOWS()
#endif

} // namespace

class TestGameProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void isWindowsProgram_data();
    void isWindowsProgram();
    void windowsProgramRunsThroughTheLauncher_data();
    void windowsProgramRunsThroughTheLauncher();
    void launcherVariableWins();
    void otherProgramsRunDirectly();
    void missingLauncherSaysWhatToInstall_data();
    void missingLauncherSaysWhatToInstall();
    void launcherThatCannotRun_data();
    void launcherThatCannotRun();
    void endArrivesAsASignal_data();
    void endArrivesAsASignal();
#ifdef Q_OS_WIN
    void windowsStartsTheGameItself_data();
    void windowsStartsTheGameItself();
    void missingGameSaysWhy();
#endif

private:
    // Replaced before each test and destroyed after it, so no file from one test is seen by the
    // next.
    std::unique_ptr<TGameFolder> m_folder;
};

void TestGameProcess::initTestCase()
{
    // Cleared for the whole run, so the launcher is looked up along PATH unless a test sets the
    // variable itself, as launcherVariableWins and launcherThatCannotRun do.
    qunsetenv(LauncherVariable);
}

void TestGameProcess::init()
{
    m_folder = std::make_unique<TGameFolder>();
}

void TestGameProcess::cleanup()
{
    m_folder.reset();
}

void TestGameProcess::isWindowsProgram_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<bool>("windows");
    QTest::newRow("Windows program") << WindowsProgram() << true;
    // Two bytes are enough, since only the leading letters are checked. The "one letter" and
    // "lower case" rows show that both letters must be there, in upper case.
    QTest::newRow("just the letters") << QByteArray("MZ") << true;
    QTest::newRow("shell script") << ScriptGame << false;
    // The literal is split so that the hex escape \x7F cannot swallow the E that follows it.
    QTest::newRow("ELF program") << QByteArray("\x7F"
                                               "ELF\x02\x01\x01",
                                               7)
                                 << false;
    QTest::newRow("one letter") << QByteArray("M") << false;
    QTest::newRow("lower case") << QByteArray("mz") << false;
    // An empty row writes nothing, so IsWindowsProgram meets a file that does not exist and must
    // answer false rather than fail.
    QTest::newRow("missing") << QByteArray() << false;
}

void TestGameProcess::isWindowsProgram()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, windows);
    if (!content.isEmpty())
        WriteFile(GameProgram, content);
    QCOMPARE(IsWindowsProgram(GameProgram), windows);
}

void TestGameProcess::windowsProgramRunsThroughTheLauncher_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("permissions");
    QTest::newRow("full screen") << GameProgram << QStringList() << int(Readable);
    QTest::newRow("windowed") << GameProgram << QStringList{GameWindowedArgument} << int(Readable);
    QTest::newRow("executable bit set") << GameProgram << QStringList{GameWindowedArgument} << int(Executable);
    // Handed over word for word: a shell would split the name and run its parts.
    QTest::newRow("name a shell would misread")
        << QStringLiteral("Brondal 'x' $(touch shell-ran) ; touch shell-ran.exe") << QStringList{GameWindowedArgument}
        << int(Readable);
}

void TestGameProcess::windowsProgramRunsThroughTheLauncher()
{
    SKIP_ON_WINDOWS();
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, permissions);
    WriteProgram(program, WindowsProgram(), QFileDevice::Permissions(permissions));
    const TStandInLauncher launcher;

    // GameCommand is checked on its own first. For the windowed row, Program becomes the launcher
    // script and Arguments become {program, GameWindowedArgument}.
    const TCommand command = GameCommand(program, arguments);
    QCOMPARE(command.Program, launcher.Script());
    QCOMPARE(command.Arguments, QStringList{program} + arguments);

    TGameProcess process;
    QVERIFY(!process.Running());
    // Running is already true when Execute returns, before the launcher has done anything.
    process.Execute(program, arguments);
    QVERIFY(process.Running());
    // The launcher starts asynchronously, so the test polls until it records its call.
    QTRY_VERIFY(launcher.Called());
    QCOMPARE(launcher.Arguments(), QStringList{program} + arguments);
    // The launcher runs in the current folder, compared through PhysicalCurrentFolder so that a
    // symbolic link in the folder's path cannot make the two differ.
    QCOMPARE(launcher.WorkingFolder(), PhysicalCurrentFolder());
    // Had a shell read the odd name, its $(touch shell-ran) part would have made this file.
    QVERIFY(!QFile::exists(QStringLiteral("shell-ran")));
    // The launcher's process is the game's: it runs until the game ends.
    QTest::qWait(200);
    QVERIFY(process.Running());
    launcher.Release();
    // Only once the launcher is released may Running turn false.
    QTRY_VERIFY(!process.Running());
}

void TestGameProcess::launcherVariableWins()
{
    SKIP_ON_WINDOWS();
    WriteProgram(GameProgram, WindowsProgram(), Readable);
    // Both places hold a launcher; only the one the variable names may be called.
    const TStandInLauncher wine(TLauncherPlace::Path);
    const TStandInLauncher chosen(TLauncherPlace::Variable);
    TGameProcess process;
    process.Execute(GameProgram, {GameWindowedArgument});
    QTRY_VERIFY(chosen.Called());
    QCOMPARE(chosen.Arguments(), (QStringList{GameProgram, GameWindowedArgument}));
    QCOMPARE(chosen.WorkingFolder(), PhysicalCurrentFolder());
    QVERIFY(!wine.Called());
    chosen.Release();
    QTRY_VERIFY(!process.Running());
}

void TestGameProcess::otherProgramsRunDirectly()
{
    SKIP_ON_WINDOWS();
    // A shell script with its execute bit set, so GameCommand keeps the program itself and no
    // launcher is involved.
    WriteProgram(GameProgram, ScriptGame, Executable);
    const TStandInLauncher launcher;
    const TCommand command = GameCommand(GameProgram, {GameWindowedArgument});
    QCOMPARE(command.Program, GameProgram);
    QCOMPARE(command.Arguments, QStringList{GameWindowedArgument});

    TGameProcess process;
    process.Execute(GameProgram, {GameWindowedArgument});
    QTRY_VERIFY(!process.Running());
    // The script writes its argument count and then each argument on its own line: one argument,
    // "windowed".
    QCOMPARE(FileBytes(QStringLiteral("arguments.txt")), QByteArray("1\nwindowed\n"));
    QVERIFY(!launcher.Called());
}

void TestGameProcess::missingLauncherSaysWhatToInstall_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("full screen") << QStringList();
    QTest::newRow("windowed") << QStringList{GameWindowedArgument};
}

void TestGameProcess::missingLauncherSaysWhatToInstall()
{
    SKIP_ON_WINDOWS();
    QFETCH(QStringList, arguments);
    // Even with its execute bit set, a Windows program still needs a launcher.
    WriteProgram(GameProgram, WindowsProgram(), Executable);
    const TNoLauncher noLauncher;
    // The message is available before any start, and Execute throws the same text.
    QCOMPARE(MissingLauncherMessage(GameProgram), MissingLauncher);
    TGameProcess process;
    try {
        process.Execute(GameProgram, arguments);
        QFAIL("started without a launcher");
    } catch (const EProcessError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), MissingLauncher);
    }
    // A start that threw leaves nothing running.
    QVERIFY(!process.Running());
}

void TestGameProcess::launcherThatCannotRun_data()
{
    QTest::addColumn<QByteArray>("variable"); // empty: the stand-in along PATH, made unable to run
    QTest::addColumn<QString>("message");     // WINE: the stand-in's path
    // The empty row finds the launcher along PATH, but its file is plain text. The message gives
    // the launcher, the game and its argument, then the system's error number and reason.
    QTest::newRow("not a program") << QByteArray()
                                   << QStringLiteral(
                                          "Failed to execute WINE Brondal.exe windowed : 8 (nem futtatható program)");
    // The variable wins over PATH even when it names nothing, so the error names that path and not
    // the launcher along PATH.
    QTest::newRow("variable names a missing program")
        << QByteArray("/nonexistent/launcher")
        << QStringLiteral("Failed to execute /nonexistent/launcher Brondal.exe windowed : 2 (a fájl vagy a mappája nem "
                          "létezik)");
}

void TestGameProcess::launcherThatCannotRun()
{
    SKIP_ON_WINDOWS();
    QFETCH(QByteArray, variable);
    QFETCH(QString, message);
    WriteProgram(GameProgram, WindowsProgram(), Readable);
    const TStandInLauncher wine;
    // Executable, but no program the system can run.
    WriteFile(wine.Script(), "just some text\n");
    // The empty row passes std::nullopt, so only the second row sets the variable.
    const TEnvironmentScope chosen(LauncherVariable, variable.isEmpty() ? std::nullopt : std::optional(variable));
    TGameProcess process;
    try {
        process.Execute(GameProgram, {GameWindowedArgument});
        QFAIL("started a launcher that cannot run");
    } catch (const EProcessError &error) {
        // The WINE placeholder in the expected text is replaced by the launcher script's real
        // path, which is known only at run time.
        QCOMPARE(QString::fromUtf8(error.what()), message.replace(QStringLiteral("WINE"), wine.Script()));
    }
    QVERIFY(!process.Running());
}

void TestGameProcess::endArrivesAsASignal_data()
{
    QTest::addColumn<int>("games");
    QTest::addColumn<bool>("startedByTheEnd"); // each next game started from the last one's announcement
    QTest::newRow("one game") << 1 << false;
    QTest::newRow("two in a row") << 2 << false;
    // Starting the next game from inside the Ended handler checks that Execute may be called from
    // there.
    QTest::newRow("three, each started by the last end") << 3 << true;
}

void TestGameProcess::endArrivesAsASignal()
{
    QFETCH(int, games);
    QFETCH(bool, startedByTheEnd);
    CopyStandInGame();
    TGameProcess process;
    QSignalSpy ended(&process, &TGameProcess::Ended);
    QList<QThread *> threads;
    // Whether the game had done its last step when its end was announced.
    QList<bool> finished;
    int started = 0;
    // Each start removes the files the last game left, so the next StandInGameStarted and "ended"
    // checks see only this game.
    const auto start = [&] {
        for (const char *left : {"call.txt", "release", "ended"})
            QFile::remove(QString::fromLatin1(left));
        process.Execute(GameProgram, {GameWindowedArgument});
        ++started;
    };
    // The handler records the thread it ran on and whether the game had finished. In the chained
    // row it also starts the next game, until the count of games is reached.
    connect(&process, &TGameProcess::Ended, this, [&] {
        threads.append(QThread::currentThread());
        finished.append(QFile::exists(QStringLiteral("ended")));
        if (startedByTheEnd && started < games)
            start();
    });

    start();
    // With 3 chained games, start() runs once above and each Ended handler starts the next one, so
    // started equals game at the top of each turn. Unchained rows call start() here from game 2
    // on.
    for (int game = 1; game <= games; ++game) {
        if (!startedByTheEnd && game > 1)
            start();
        QCOMPARE(started, game);
        // Never from within the start, and nobody asks the process meanwhile.
        QCOMPARE(ended.count(), game - 1);
        // Waits up to ten seconds for the game to show that it is running, before letting it end.
        QTRY_VERIFY_WITH_TIMEOUT(StandInGameStarted(), 10000);
        ReleaseStandInGame();
        // wait runs the event loop until Ended arrives, which is what lets the handler start the
        // next chained game.
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.count(), game);
    }
    QVERIFY(!process.Running());
    // Every Ended arrived on the thread that owns the process, never on another one.
    QCOMPARE(threads, QList<QThread *>(games, process.thread()));
    // The game had always written its last file before its end was announced.
    QCOMPARE(finished, QList<bool>(games, true));
    // One end for each game, none twice.
    QTest::qWait(200);
    QCOMPARE(ended.count(), games);
}

#ifdef Q_OS_WIN
void TestGameProcess::windowsStartsTheGameItself_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("windowed") << QStringLiteral("game") << QStringList{GameWindowedArgument};
    QTest::newRow("full screen") << QStringLiteral("game") << QStringList();
    // A nested folder with accented letters, so the working folder and the path both carry text
    // beyond ASCII.
    QTest::newRow("Hungarian folder name") << QStringLiteral(u"Játékok/Brondal ő") << QStringList{GameWindowedArgument};
    // Each word arrives as it was, whatever the command line's quoting rules do with it.
    QTest::newRow("words the command line could split")
        << QStringLiteral("game")
        << QStringList{QStringLiteral("two words"), QStringLiteral(R"(say "hi")"), QStringLiteral(R"(ends in \)"),
                       QString()};
}

void TestGameProcess::windowsStartsTheGameItself()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    // The game runs from this new folder, which its record must give back as its working folder.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir::setCurrent(folder));
    CopyStandInGame();
    QCOMPARE(GameCommand(GameProgram, arguments).Program, GameProgram);

    TGameProcess process;
    QVERIFY(!process.Running());
    process.Execute(GameProgram, arguments);
    QVERIFY(process.Running());
    QTRY_VERIFY_WITH_TIMEOUT(StandInGameStarted(), 10000);
    // The record lists the arguments the game received and, last, its working folder. takeLast
    // removes the folder, so the rest must equal the arguments word for word, the empty one
    // included.
    QStringList record = StandInGameRecord();
    QCOMPARE(QDir(record.takeLast()).canonicalPath(), QDir::current().canonicalPath());
    QCOMPARE(record, arguments);
    // The check asks the process itself: it runs until the game ends.
    QTest::qWait(200);
    QVERIFY(process.Running());
    ReleaseStandInGame();
    QTRY_VERIFY_WITH_TIMEOUT(!process.Running(), 10000);
}

void TestGameProcess::missingGameSaysWhy()
{
    TGameProcess process;
    try {
        process.Execute(GameProgram, {GameWindowedArgument});
        QFAIL("started a program that is not there");
    } catch (const EProcessError &error) {
        // SystemErrorReason gives the system's own text for the error number, so the expected
        // message follows the system's language.
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Failed to execute Brondal.exe windowed : 2 (%1)")
                                                      .arg(QString::fromStdString(SystemErrorReason(2))));
    }
    QVERIFY(!process.Running());
}
#endif

QTEST_GUILESS_MAIN(TestGameProcess)
#include "tst_gameprocess.moc"
