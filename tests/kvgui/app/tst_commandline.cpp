// SPDX-License-Identifier: GPL-3.0-or-later
#include "consoletext.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvcommandline.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void printsAndEnds_data();
    void printsAndEnds();
    void printingToAFullDeviceFails_data();
    void printingToAFullDeviceFails();
    void folderBecomesTheWorkingFolder();
    void refusedCommandLines_data();
    void refusedCommandLines();
};

void TestCommandLine::initTestCase()
{
    InitApplication();
}

void TestCommandLine::printsAndEnds_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArrayList>("output"); // what it holds, in whichever language Qt's words are
    // Pieces that the help text must contain, whatever the language of the rest.
    const QByteArrayList help = {"karvelin", "[DIR]", "--help", "--version"};
    QTest::newRow("--help") << QStringLiteral("--help") << help;
    QTest::newRow("-h") << QStringLiteral("-h") << help;
    // The version output must be exactly the program name, the project version and a newline.
    QTest::newRow("--version") << QStringLiteral("--version") << QByteArrayList{"karvelin " KV_PROJECT_VERSION "\n"};
}

// The program itself: it must end by itself without opening a window, also
// where there is no display to open one on.
void TestCommandLine::printsAndEnds()
{
    QFETCH(QString, option);
    QFETCH(QByteArrayList, output);
    // An empty working folder, so the last check can see anything the program reads into being or
    // creates.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess karvelin;
    karvelin.setWorkingDirectory(dir.path());
    // Removing every variable through which Qt could find a display means a program that tried to
    // open a window could not end normally with code 0.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const QString &name :
         {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")})
        noDisplay.remove(name);
    karvelin.setProcessEnvironment(noDisplay);
    karvelin.start(QStringLiteral(KARVELIN_PATH), {option});
    // Twenty seconds without ending is taken to mean the editor started instead of printing.
    QVERIFY2(karvelin.waitForFinished(20000), "the editor opened instead");
    QCOMPARE(karvelin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(karvelin.exitCode(), 0);
    const QByteArray printed = ConsoleText(karvelin.readAllStandardOutput());
    for (const QByteArray &part : output)
        QVERIFY2(printed.contains(part), printed.constData());
    // Nothing of the game folder was read or made.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestCommandLine::printingToAFullDeviceFails_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--version") << QStringLiteral("--version");
    QTest::newRow("--help") << QStringLiteral("--help");
}

void TestCommandLine::printingToAFullDeviceFails()
{
#ifdef Q_OS_WIN
    QSKIP("/dev/full is a Linux device");
#else
    QFETCH(QString, option);
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("this system has no /dev/full");
    QProcess karvelin;
    // The shell sends standard output to /dev/full and replaces itself with the program; "sh"
    // fills $0, so "$@" is the program path and the option, and the exit code is the program's
    // own.
    karvelin.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$@\" > /dev/full"),
                                               QStringLiteral("sh"), QStringLiteral(KARVELIN_PATH), option});
    QVERIFY2(karvelin.waitForFinished(20000), "the editor opened instead");
    // Qt may say something of its own first.
    const QByteArray err = ConsoleText(karvelin.readAllStandardError());
    // The message may stand alone or follow a line of Qt's own, so it is accepted either at the
    // start of the output or after a newline.
    QVERIFY2(err.endsWith("\nkarvelin: write error: No space left on device\n")
                 || err == "karvelin: write error: No space left on device\n",
             err.constData());
    // A failed write ends with code 1, not 0.
    QCOMPARE(karvelin.exitCode(), 1);
#endif
}

void TestCommandLine::folderBecomesTheWorkingFolder()
{
    QTemporaryDir game;
    QVERIFY(game.isValid());
    const QString before = QDir::currentPath();
    const std::optional<int> exitCode = ApplyCommandLine({QStringLiteral("karvelin"), game.path()});
    const QString after = QDir::currentPath();
    // The working folder is restored before any comparison can end the test, so a failure does not
    // leave later tests in the temporary folder.
    QDir::setCurrent(before);
    // No exit code means the program goes on to start.
    QCOMPARE(exitCode, std::nullopt);
    // Canonical paths are compared, because the temporary folder's path may pass through symbolic
    // links.
    QCOMPARE(QFileInfo(after).canonicalFilePath(), QFileInfo(game.path()).canonicalFilePath());
}

void TestCommandLine::refusedCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")};
    QTest::newRow("missing folder") << QStringList{QStringLiteral("/nonexistent/brondal")};
    QTest::newRow("a file for a folder") << QStringList{QStringLiteral(KARVELIN_PATH)};
    // Naming an existing folder twice is still refused.
    QTest::newRow("two folders") << QStringList{QStringLiteral("/"), QStringLiteral("/")};
}

void TestCommandLine::refusedCommandLines()
{
    QFETCH(QStringList, arguments);
    const QString before = QDir::currentPath();
    // Each refused command line gives exit code 2, and the working folder stays where it was.
    QCOMPARE(ApplyCommandLine(QStringList{QStringLiteral("karvelin")} + arguments), std::optional<int>(2));
    QCOMPARE(QDir::currentPath(), before);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
