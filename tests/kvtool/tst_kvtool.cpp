// SPDX-License-Identifier: GPL-3.0-or-later
#include "consoletext.h"
#include "crlflines.h"
#include "documentcheckcases.h"
#include "gamefolder.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/recovery/recoveryjournal.h"
#include "testhttpserver.h"
#include "ziparchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace {

// What one run of kvtool left behind: its exit code and both of its streams. exitCode keeps -1
// when a run never finishes, so a hung run fails every comparison with 0, 1 or 2.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Standard input holds input and then ends, as a pipe does.
Run RunKvtool(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(QStringLiteral(KVTOOL_PATH), arguments);
    // Closing the write channel right after the input gives the tool the end of its standard
    // input. A command reading "-" then sees the document end instead of waiting, and an empty
    // input reaches it as an empty stream.
    process.write(input);
    process.closeWriteChannel();
    // A run that takes longer than 30 seconds returns -1 with QProcess's error text in place of
    // the error stream. The test's comparisons then fail instead of the suite hanging.
    if (!process.waitForFinished(30000))
        return {-1, {}, process.errorString().toUtf8()};
    // Both streams pass through ConsoleText before they are returned. The expected texts in the
    // tables are written in the form it leaves them.
    return {process.exitCode(), ConsoleText(process.readAllStandardOutput()),
            ConsoleText(process.readAllStandardError())};
}

// As RunKvtool, with this process's event loop running meanwhile for the web
// server that the test runs.
Run RunKvtoolServing(const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    // No blocking wait is used here. The test's web server answers only while this process's event
    // loop runs, so waitForFinished would stall the server for as long as it waited.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // The timer bounds the wait at 30 seconds. If it fires first, the loop ends with the tool
    // perhaps still running, and the caller's comparisons report the failure.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(KVTOOL_PATH), arguments);
    loop.exec();
    return {process.exitCode(), ConsoleText(process.readAllStandardOutput()),
            ConsoleText(process.readAllStandardError())};
}

#ifndef Q_OS_WIN
// kvtool run by the shell, as "$@" in script, for what QProcess cannot set
// up: a closed handle, a redirection, a name that is no UTF-8. The event loop
// runs meanwhile, as in RunKvtoolServing.
Run RunKvtoolInShell(const QString &script, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    process.setWorkingDirectory(folder);
    // With sh -c, the word after the script becomes $0 ("sh") and the tool's path becomes $1. So
    // "$@" in a script expands to the tool followed by the arguments, and "$1" alone is the tool.
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral(KVTOOL_PATH)}
                      + arguments);
    // The tool's standard input is closed at once, so no script waits for input. A script can
    // still close or redirect its handles itself before exec.
    process.closeWriteChannel();
    loop.exec();
    return {process.exitCode(), ConsoleText(process.readAllStandardOutput()),
            ConsoleText(process.readAllStandardError())};
}

// The name for printf in a script, which makes its bytes: one beyond ASCII as \ooo.
QString PrintfName(const QByteArray &name)
{
    QString text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Worked example: the byte 0xE9 is 233, which is 351 in three octal digits, so it becomes
        // \351 for printf. An ASCII byte such as 'o' is kept as itself.
        text += byte < 0x80 ? QString(QLatin1Char(c)) : QStringLiteral("\\%1").arg(byte, 3, 8, QLatin1Char('0'));
    }
    return text;
}

// Writes a file by the system's bytes of its name, which no QString opens.
void WriteRawFile(const QByteArray &path, const QByteArray &content)
{
    // O_TRUNC lets a row rewrite a file it made earlier. O_CLOEXEC keeps the handle from being
    // passed to a process started meanwhile.
    const int handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(handle >= 0);
    // The byte count is cast to ssize_t so that QCOMPARE compares two values of the type write
    // returns.
    QCOMPARE(::write(handle, content.constData(), std::size_t(content.size())), ssize_t(content.size()));
    ::close(handle);
}

// The content of a file by the system's bytes of its name, which no QString
// opens; empty when there is no such file.
QByteArray RawFileBytes(const QByteArray &path)
{
    QByteArray bytes;
    const int handle = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return bytes;
    char buffer[4096];
    // The loop stops when read returns 0 at the end, or below 0 on an error. Either way the bytes
    // read so far are returned, so a missing file and an empty file both give an empty array,
    // which the output tests rely on.
    for (ssize_t count; (count = ::read(handle, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, count);
    ::close(handle);
    return bytes;
}
#endif

// The SHA-1 of a file under KV_DEMO_DIR, as 40 lowercase hex characters. The pack tests put such
// values in the file list their web server serves.
QByteArray DemoSha1(const char *path)
{
    return QCryptographicHash::hash(FileBytes(QStringLiteral(KV_DEMO_DIR "/") + QLatin1String(path)),
                                    QCryptographicHash::Sha1)
        .toHex();
}

} // namespace

// Each private slot is a Qt Test function. A slot ending in _data fills the table that QFETCH
// reads in the slot of the same name. init and cleanup run around every row, so every row starts
// in a temporary folder of its own.
class TestKvtool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void check_data();
    void check();
    void formatWritesTheLayout_data();
    void formatWritesTheLayout();
    void formatOverwritesInPlace();
    void outputIntoWhatIsNoFile_data();
    void outputIntoWhatIsNoFile();
    void outputThroughALinkThatDoesNotResolve_data();
    void outputThroughALinkThatDoesNotResolve();
    void writeBeyondTheFileSizeLimitFails_data();
    void writeBeyondTheFileSizeLimitFails();
    void formatLeavesBrokenFileAlone_data();
    void formatLeavesBrokenFileAlone();
    void checkReadsPipes_data();
    void checkReadsPipes();
    // The rows come from DocumentCheckCases. lintListsFindings reads them as a document column and
    // a findings column.
    void lintListsFindings_data() { DocumentCheckCases(); }
    void lintListsFindings();
    void lintNamesWhereFindingsStand_data();
    void lintNamesWhereFindingsStand();
    void lintDemoHasOnlyWarnings();
    void lintReportsUnreadableFile_data();
    void lintReportsUnreadableFile();
    void commandLines_data();
    void commandLines();
    void version();
    void closedStandardHandlesAreRefused_data();
    void closedStandardHandlesAreRefused();
    void writeErrorOnStandardOutputFails_data();
    void writeErrorOnStandardOutputFails();
    void fileNamesAreTheSystemsBytes_data();
    void fileNamesAreTheSystemsBytes();
    void outputNamesAreTheSystemsBytes_data();
    void outputNamesAreTheSystemsBytes();
    void terrainWritesPicture_data();
    void terrainWritesPicture();
    void terrainSeedRoundsHalfToEven_data();
    void terrainSeedRoundsHalfToEven();
    void terrainReportsUnreadableFile();
    void recoverListsAndWritesWhatTheJournalKept();
    void recoverWithoutAJournalFails();
    void packPacksTheChangedFiles();
    void packWritesToANameThatIsNoUtf8();
    void packReportsWhatStoppedIt_data();
    void packReportsWhatStoppedIt();
    void packStoppedBySignalLeavesNothing_data();
    void packStoppedBySignalLeavesNothing();

private:
    // Writes the bytes under name in the row's folder and returns the full path, which the tool is
    // then given.
    QString Write(const QString &name, const QByteArray &bytes);
    // Replaced in each init. The previous folder is emptied by cleanup before that.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKvtool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A folder that could not be made fails the row here, before any test code runs in it.
    QVERIFY(m_dir->isValid());
}

// By the system's bytes: Qt cannot remove a file whose name is no UTF-8.
void TestKvtool::cleanup()
{
    std::filesystem::remove_all(m_dir->path().toStdU16String());
}

QString TestKvtool::Write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    WriteFile(path, bytes);
    return path;
}

void TestKvtool::check_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output"); // FILE stands for the file's path

    // The reader accepts a hex number and TRUE in capitals, since this row expects OK for them.
    QTest::newRow("valid") << QByteArray("{\"a\" : [1, 0x000000FF, TRUE, null]}") << 0 << QByteArray("OK\n");
    // Positions are line:column counted from 1. An empty file fails at 1:1, where the first byte
    // would be.
    QTest::newRow("empty") << QByteArray() << 1 << QByteArray("FILE:1:1: Read beyond end of stream\n");
    QTest::newRow("root array") << QByteArray("[]") << 1 << QByteArray("FILE:1:1: '{' excepted but '[' found\n");
    QTest::newRow("root array of one") << QByteArray("[1]") << 1
                                       << QByteArray("FILE:1:1: '{' excepted but '[' found\n");
    // Worked example: in {"a" 1} the brace is column 1, the quoted key fills 2 to 4, the space is
    // 5, and '1' is 6. The message names the place of the token found, not of the one expected.
    QTest::newRow("missing colon") << QByteArray("{\"a\" 1}") << 1
                                   << QByteArray("FILE:1:6: ':' excepted but '1' found\n");
    // Worked example: the comma in {"a" : 1,} is byte 9. The reader names the comma there, not the
    // brace that follows it.
    QTest::newRow("trailing comma") << QByteArray("{\"a\" : 1,}") << 1
                                    << QByteArray("FILE:1:9: '}' excepted but ',' found\n");
    // In the third line, the tab is column 1 and the comma column 2. A tab counts as one column,
    // and the CR LF ends of the lines count for nothing.
    QTest::newRow("doubled comma on line 3") << CrLfLines({"{", "\t\"a\" : 1,", "\t,\"b\" : 2", "}"}) << 1
                                             << QByteArray("FILE:3:2: '\"' excepted but ',' found\n");
    QTest::newRow("bad number") << QByteArray("{\"a\" : 12abc}") << 1
                                << QByteArray("FILE:1:8: Number excepted but '12abc' found\n");
    // The found word is shown in lowercase: Nul in the input appears as 'nul' in the message.
    QTest::newRow("null misspelt") << QByteArray("{\"a\" : Nul}") << 1
                                   << QByteArray("FILE:1:8: 'null' excepted but 'nul' found\n");
    QTest::newRow("stray brace") << CrLfLines({"{", "\t\"a\" : {", "\t}", "}", "\t\"b\" : 1", "}"}) << 1
                                 << QByteArray("FILE:5:2: Text after the end of the object in line 5\n");
    QTest::newRow("whitespace after the end") << QByteArray("{}\r\n\t \r\n") << 0 << QByteArray("OK\n");
    QTest::newRow("\\u escapes, the first one named")
        << CrLfLines({"{", "\t\"a\" : \"x\",", "\t\"b\" : \"new\\u00A0line\",", "\t\"c\" : \"\\u0041\"", "}"}) << 1
        << QByteArray("FILE:3:12: \\u escape in line 3, which a save would drop\n");
    // The token is '1' followed by 4 << 20 = 4194304 twos. The message cuts it to its first 100
    // bytes ('1' and 99 twos) and adds an ellipsis, so the message stays short whatever the
    // token's length.
    QTest::newRow("long token") << "{\"a\" : 1" + QByteArray(4 << 20, '2') + "x}" << 1
                                << QByteArray("FILE:1:8: Number excepted but '")
                                       + QByteArray(100, '2').replace(0, 1, "1") + "\u2026' found\n";
}

void TestKvtool::check()
{
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    const QString path = Write(QStringLiteral("stuff.json"), content);
    const Run run = RunKvtool({QStringLiteral("check"), path});
    // On success the expected text is on standard output and the error stream must be empty. On
    // failure it is the other way round. The texts are compared before the exit code, so a failing
    // row shows what the tool printed.
    QCOMPARE(exitCode == 0 ? run.out : run.err, output.replace("FILE", path.toUtf8()));
    QCOMPARE(exitCode == 0 ? run.err : run.out, QByteArray());
    QCOMPARE(run.exitCode, exitCode);
}

void TestKvtool::formatWritesTheLayout_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // The layout puts each member on its own tab-indented line with " : " between key and value,
    // and ends lines with CR LF. Numbers are rewritten: 2.5e-6 as 2.5E-6, 1e15 as 1E15, and
    // 0.66666666666666666 cut to 14 decimals. 0x00ff0000 keeps its hex form in capitals, and an
    // empty object still spans two lines.
    QTest::newRow("layout and numbers")
        << QStringList()
        << QByteArray("{\"modname\":\"x\",\"n\":[0.1,2.5e-6,1e15,-1e14,0.66666666666666666],\"c\":0x00ff0000,"
                      "\"o\":{}}")
        << CrLfLines({"{", "\t\"modname\" : \"x\",", "\t\"n\" : [", "\t\t0.1,", "\t\t2.5E-6,", "\t\t1E15,",
                      "\t\t-1E14,", "\t\t0.66666666666666", "\t],", "\t\"c\" : 0x00FF0000,", "\t\"o\" : {", "\t}",
                      "}"});
    // '/' is written as the escape \/ and the tab stays the escape \t.
    QTest::newRow("escapes") << QStringList() << QByteArray("{\"s\":\"a/b\\t\x01\"}")
                             << CrLfLines({"{", "\t\"s\" : \"a\\/b\\t\x01\"", "}"});
    // Without --utf8, bytes beyond ASCII in keys and values pass through as the same bytes.
    QTest::newRow("ANSI stays ANSI") << QStringList() << QByteArray("{\"n\xE9v\":\"\xF5\"}")
                                     << CrLfLines({"{", "\t\"n\xE9v\" : \"\xF5\"", "}"});
    // With --utf8, multi-byte sequences are kept byte for byte as well.
    QTest::newRow("UTF-8 stays UTF-8") << QStringList{QStringLiteral("--utf8")}
                                       << QByteArray("{\"n\xC3\xA9v\":\"\xE4\xB8\xAD\"}")
                                       << CrLfLines({"{", "\t\"n\xC3\xA9v\" : \"\xE4\xB8\xAD\"", "}"});
}

void TestKvtool::formatWritesTheLayout()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const QString in = Write(QStringLiteral("in.json"), input);
    // The folder "sub" does not exist yet, so format must create the folders of the output's path.
    const QString out = m_dir->filePath(QStringLiteral("sub/out.json"));
    const Run run = RunKvtool(QStringList{QStringLiteral("format"), in, QStringLiteral("-o"), out} + options);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(FileBytes(out), expected);
    // With -o, the input file keeps its bytes.
    QCOMPARE(FileBytes(in), input);
}

void TestKvtool::formatOverwritesInPlace()
{
    const QString path = Write(QStringLiteral("stuff.json"), "{\"a\":1}");
    // Without -o, format rewrites the file it read.
    QCOMPARE(RunKvtool({QStringLiteral("format"), path}).exitCode, 0);
    QCOMPARE(FileBytes(path), CrLfLines({"{", "\t\"a\" : 1", "}"}));
}

void TestKvtool::outputIntoWhatIsNoFile_data()
{
    QTest::addColumn<QString>("command");
    // One of "-", "stdout" (a link to the tool's own standard output), "fifo", "null" or "full".
    QTest::addColumn<QString>("target"); // what stands where the output goes
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("reason"); // of the failure, after the file's name

    const QString format = QStringLiteral("format");
    const QString terrain = QStringLiteral("terrain");
    QTest::newRow("format to -") << format << QStringLiteral("-") << 0 << QByteArray();
    QTest::newRow("format through a link to standard output")
        << format << QStringLiteral("stdout") << 0 << QByteArray();
    QTest::newRow("format into a FIFO") << format << QStringLiteral("fifo") << 0 << QByteArray();
    QTest::newRow("format into the null device") << format << QStringLiteral("null") << 0 << QByteArray();
    QTest::newRow("format into the full device")
        << format << QStringLiteral("full") << 1 << QByteArray("No space left on device");
    QTest::newRow("terrain to -") << terrain << QStringLiteral("-") << 0 << QByteArray();
    QTest::newRow("terrain into the full device")
        << terrain << QStringLiteral("full") << 1 << QByteArray("No space left on device");
}

// Such a target takes the output as a shell's redirection would give it, and
// stays what it was.
void TestKvtool::outputIntoWhatIsNoFile()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no FIFO, device file or link to standard output to put in the output's place");
#else
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, reason);
    const QString in = Write(QStringLiteral("stuff.json"), "{\"a\":1}");
    // "-" is passed as it is; every other target is a node named "out" in the row's folder.
    const QString out = target == QStringLiteral("-") ? target : m_dir->filePath(QStringLiteral("out"));
    // encodeName gives the bytes that the system calls take and that the tool's error message
    // quotes.
    const QByteArray outName = QFile::encodeName(out);
    mode_t type = 0;
    if (target == QStringLiteral("stdout")) {
        // /proc/self/fd/1 is resolved by whichever process opens the link. Through it, the tool
        // writes to its own standard output, which RunKvtool collects.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/fd/1"), out));
    } else if (target == QStringLiteral("fifo")) {
        QCOMPARE(::mkfifo(outName.constData(), 0644), 0);
        // type records what the node must still be after the run; it stays 0 for "-" and for the
        // link.
        type = S_IFIFO;
    } else if (target != QStringLiteral("-")) {
        // The same devices as /dev/null and /dev/full, which a fault here
        // must not be able to destroy.
        if (::mknod(outName.constData(), S_IFCHR | 0666, makedev(1, target == QStringLiteral("null") ? 3 : 7)) != 0)
            QSKIP("only root may make a device node");
        type = S_IFCHR;
    }
    QByteArray fromFifo;
    std::atomic<bool> writerEnded = false;
    std::thread fifoReader;
    if (type == S_IFIFO) {
        // Open before any writer comes, so that nothing waits in open when
        // none ever does; a writer that came and went ends the reading.
        const int fifo = ::open(outName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fifo >= 0);
        fifoReader = std::thread([&fromFifo, &writerEnded, fifo] {
            pollfd wait{fifo, POLLIN, 0};
            // Each turn waits at most 100 ms. An empty read ends the loop only once a hang-up is
            // reported or the run has ended. A reader that starts before the tool opens the FIFO
            // therefore keeps waiting instead of quitting on its first empty read.
            while (::poll(&wait, 1, 100) >= 0) {
                char bytes[4096];
                const ssize_t got = ::read(fifo, bytes, sizeof bytes);
                if (got > 0)
                    fromFifo.append(bytes, got);
                else if ((wait.revents & POLLHUP) || writerEnded)
                    break;
            }
            ::close(fifo);
        });
    }
    // format needs -o for its output. terrain takes the picture as its second path, with --size 8
    // keeping the PNG small.
    const QStringList arguments = command == QStringLiteral("format")
                                      ? QStringList{command, in, QStringLiteral("-o"), out}
                                      : QStringList{command, in, out, QStringLiteral("--size"), QStringLiteral("8")};
    const Run run = RunKvtool(arguments);
    // Set only after the run, so that a reader that never saw a hang-up still leaves its loop, and
    // join cannot wait forever.
    writerEnded = true;
    if (fifoReader.joinable())
        fifoReader.join();

    QCOMPARE(run.exitCode, exitCode);
    if (!reason.isEmpty())
        QCOMPARE(run.err, "Unable to write file \"" + outName + "\": " + reason + "\n");
    // For a FIFO the output is what the thread read. For "-" and the link it is the tool's
    // standard output.
    const QByteArray written = type == S_IFIFO ? fromFifo : run.out;
    // A device keeps nothing to read back. A picture is checked only by the start of the PNG
    // signature.
    if (exitCode == 0 && type != S_IFCHR) {
        if (command == QStringLiteral("format"))
            QCOMPARE(written, CrLfLines({"{", "\t\"a\" : 1", "}"}));
        else
            QVERIFY(written.startsWith("\x89PNG"));
    }
    // The link must still be a link, not a regular file put in its place.
    if (target == QStringLiteral("stdout"))
        QVERIFY(QFileInfo(out).isSymLink());
    struct stat after
    {};
    if (type != 0) {
        // lstat does not follow a link, so this checks the node itself: a FIFO stays a FIFO and a
        // device stays a device.
        QCOMPARE(::lstat(outName.constData(), &after), 0);
        QCOMPARE(after.st_mode & S_IFMT, type);
    }
    // Worked numbers: stuff.json and the node make 2 entries, and "-" leaves only stuff.json, so
    // 1. Any temporary file left beside them would raise the count.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
        target == QStringLiteral("-") ? 1 : 2);
#endif
}

void TestKvtool::outputThroughALinkThatDoesNotResolve_data()
{
    QTest::addColumn<int>("links"); // in a chain, the last one pointing at a file
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QByteArray>("reason"); // empty: the chain's end is written

    // Linux follows at most 40 symbolic links while resolving one path. The rows sit on both sides
    // of that limit, and the loop never resolves.
    QTest::newRow("40 links") << 40 << false << QByteArray();
    QTest::newRow("41 links") << 41 << false << QByteArray("Too many levels of symbolic links");
    QTest::newRow("a loop") << 2 << true << QByteArray("Too many levels of symbolic links");
}

// A chain that the system cannot follow is refused, and every link stays.
void TestKvtool::outputThroughALinkThatDoesNotResolve()
{
#ifdef Q_OS_WIN
    QSKIP("Windows makes shortcuts, not symbolic links, of QFile::link");
#else
    QFETCH(int, links);
    QFETCH(bool, loop);
    QFETCH(QByteArray, reason);
    const QString in = Write(QStringLiteral("stuff.json"), "{\"a\":1}");
    const QString end = Write(QStringLiteral("end"), "old");
    const auto link = [this](int n) { return m_dir->filePath(QStringLiteral("l%1").arg(n)); };
    for (int n = 1; n <= links; ++n) {
        // Worked example: with 3 links and no loop, l1 points to l2, l2 to l3, and l3 to end. With
        // 2 links and a loop, l1 points to l2 and l2 back to l1.
        const QString next = n < links ? link(n + 1) : loop ? link(1) : end;
        QVERIFY(QFile::link(next, link(n)));
    }
    const Run run = RunKvtool({QStringLiteral("format"), in, QStringLiteral("-o"), link(1)});
    if (reason.isEmpty()) {
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(FileBytes(end), CrLfLines({"{", "\t\"a\" : 1", "}"}));
    } else {
        QCOMPARE(run.exitCode, 1);
        // The message names the first link as given, and says "create" because opening the chain's
        // end is where it stops.
        QCOMPARE(run.err, "Unable to create file \"" + QFile::encodeName(link(1)) + "\": " + reason + "\n");
        QCOMPARE(FileBytes(end), QByteArray("old"));
    }
    for (int n = 1; n <= links; ++n)
        QVERIFY(QFileInfo(link(n)).isSymLink());
    // NoSymLinks lists only the regular files. Exactly end and stuff.json means no temporary file
    // was left and no link was replaced by a file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks),
             (QStringList{QStringLiteral("end"), QStringLiteral("stuff.json")}));
#endif
}

void TestKvtool::writeBeyondTheFileSizeLimitFails_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("format") << QStringLiteral("format");
    QTest::newRow("terrain") << QStringLiteral("terrain");
}

// Without the signal, the write fails like any other: reported, with the
// temporary file removed.
void TestKvtool::writeBeyondTheFileSizeLimitFails()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no file size limit");
#else
    QFETCH(QString, command);
    // The document is over 4 KiB, so its formatted copy passes the 1024-byte limit set below.
    const QString in = Write(QStringLiteral("stuff.json"), "{\"a\" : \"" + QByteArray(4096, 'x') + "\"}");
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QProcess process;
    // The modifier runs in the child before the tool starts, so the limit binds only the tool.
    // Writing past it sends SIGXFSZ, whose default action ends the process. The NormalExit check
    // below needs the tool to get the EFBIG error instead.
    process.setChildProcessModifier([] {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const QStringList arguments = command == QStringLiteral("format")
                                      ? QStringList{command, in, QStringLiteral("-o"), out}
                                      : QStringList{command, in, out, QStringLiteral("--size"), QStringLiteral("300")};
    process.start(QStringLiteral(KVTOOL_PATH), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardError(),
             "Unable to write file \"" + QFile::encodeName(out) + "\": File too large\n");
    // Only the input is left: neither the output nor any temporary file written before the
    // failure.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stuff.json")});
#endif
}

void TestKvtool::formatLeavesBrokenFileAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("message");

    // Worked example: in {"a":1,} there are no spaces, so the comma is byte 7.
    QTest::newRow("trailing comma") << QByteArray("{\"a\":1,}") << QByteArray("FILE:1:7: '}' excepted but ',' found\n");
    // Worked example: {"a":{}} ends at byte 8, so the third closing brace at byte 9 is the text
    // after the end.
    QTest::newRow("stray brace") << QByteArray("{\"a\":{}}}\n\"b\":1}")
                                 << QByteArray("FILE:1:9: Text after the end of the object in line 1\n");
    // The backslash is byte 12. format refuses the file, since saving it would lose the escape.
    QTest::newRow("\\u escape") << QByteArray("{\"a\" : \"new\\u00A0line\"}")
                                << QByteArray("FILE:1:12: \\u escape in line 1, which a save would drop\n");
}

void TestKvtool::formatLeavesBrokenFileAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, message);
    const QString path = Write(QStringLiteral("stuff.json"), content);
    const Run run = RunKvtool({QStringLiteral("format"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, message.replace("FILE", path.toUtf8()));
    // A refused file keeps every byte it had.
    QCOMPARE(FileBytes(path), content);
}

void TestKvtool::checkReadsPipes_data()
{
    // True reads a FIFO named on the command line; false reads "-" from standard input.
    QTest::addColumn<bool>("fifo"); // else standard input
    QTest::newRow("standard input") << false;
#ifndef Q_OS_WIN
    QTest::newRow("FIFO") << true;
#endif
}

void TestKvtool::checkReadsPipes()
{
    QFETCH(bool, fifo);
    const QByteArray document = "{\"a\" : [1, 2]}";
    QString file = QStringLiteral("-");
    std::thread writer;
#ifndef Q_OS_WIN
    if (fifo) {
        file = m_dir->filePath(QStringLiteral("stuff.json"));
        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0644) == 0);
        // Opening for writing waits for the reader, as a shell's writer does.
        writer = std::thread([&] {
            QFile pipe(file);
            if (pipe.open(QIODevice::WriteOnly))
                pipe.write(document);
        });
    }
#endif
    // For the FIFO row, standard input is empty and the document comes through the FIFO.
    const Run run = RunKvtool({QStringLiteral("check"), file}, fifo ? QByteArray() : document);
    if (writer.joinable())
        writer.join();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray("OK\n"));
    QCOMPARE(run.exitCode, 0);
}

void TestKvtool::lintListsFindings()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, findings);
    const QString file = Write(QStringLiteral("stuff.json"), document);
    // --utf8 makes the tool read the document's bytes, and the UTF-8 names in the findings, as
    // UTF-8.
    const Run run = RunKvtool({QStringLiteral("lint"), file, QStringLiteral("--utf8")});
    QString expected;
    // Each expected finding is prefixed with the path and ": ", the form the regular expression
    // below reduces the tool's lines to.
    for (const QString &finding : findings)
        expected += file + QStringLiteral(": ") + finding + u'\n';
    // Where each one stands has a table of its own; the editors' word says
    // what the Hungarian one says.
    const QRegularExpression place(
        u'^' + QRegularExpression::escape(file)
            + QStringLiteral(R"(:\d+:\d+: (?:error: (?=.*: hiba: )|warning: (?=.*: figyelmeztetés: )))"),
        QRegularExpression::MultilineOption);
    QCOMPARE(QString::fromUtf8(run.out).replace(place, file + QStringLiteral(": ")), expected);
    // The expected exit code is 1 when any finding carries ": hiba: ", and 0 when all are warnings
    // or there are none.
    const bool anyError =
        std::ranges::any_of(findings, [](const QString &line) { return line.contains(QStringLiteral(": hiba: ")); });
    QCOMPARE(run.exitCode, anyError ? 1 : 0);
}

void TestKvtool::lintNamesWhereFindingsStand_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("finding"); // the first line after "FILE:"

    QTest::newRow("field of the data file") << CrLfLines({"{", "\t\"random_seed\" : 1,", "\t\"modname\" : 1", "}"})
                                            << QByteArray("3:2: error: Játék › modname: hiba: szöveg helyett szám");
    QTest::newRow("field of an item: its key")
        << CrLfLines({"{", "\t\"buildings\" : {", "\t\t\"Őrtorony\" : {", "\t\t\t\"position\" : [{}],",
                      "\t\t\t\"zone\" :", "\t\t\t\t3", "\t\t}", "\t}", "}"})
        << QByteArray("5:4: error: Épületek › Őrtorony › zone: hiba: szöveg helyett szám");
    QTest::newRow("element of a list: the value")
        << CrLfLines({"{", "\t\"menubackgrounds\" : [", "\t\t{\"name\" : \"Tópart\"},", "\t\t5", "\t]", "}"})
        << QByteArray("4:3: error: Kamerák › 2. elem: hiba: objektum helyett szám");
    QTest::newRow("missing field: the item that lacks it")
        << CrLfLines({"{", "\t\"buildings\" : {", "\t\t\"B\" : {}", "\t}", "}"})
        << QByteArray("3:3: error: Épületek › B › position: hiba: nincs egyetlen pozíció sem");
    QTest::newRow("missing part: the item above it")
        << CrLfLines({"{", "\t\"vehicle\" : {", "\t\t\"W\" : {}", "\t}", "}"})
        << QByteArray("3:3: error: Járművek › W › Kerekek › position: hiba: nincs egyetlen pozíció sem");
    QTest::newRow("point of a list")
        << CrLfLines({"{", "\t\"buildings\" : {", "\t\t\"B\" : {", "\t\t\t\"position\" : [{}, {\"x\" : 2000}]", "\t\t}",
                      "\t}", "}"})
        << QByteArray("4:22: warning: Épületek › B › position[1]: figyelmeztetés: a pont a világ négyzetén kívül esik "
                      "(-1024 … 1024)");
    // As the reader's own messages count them.
    QTest::newRow("columns in bytes") << QByteArray(R"({"buildings" : {"Ház" : {"zone" : 1, "position" : [{}]}}})")
                                      << QByteArray("1:27: error: Épületek › Ház › zone: hiba: szöveg helyett szám");
    QTest::newRow("lines ended by LF alone") << QByteArray("{\n\n  \"hats\" : {}\n}")
                                             << QByteArray("3:3: error: Fejfedők › hats: hiba: tömb helyett objektum");
}

void TestKvtool::lintNamesWhereFindingsStand()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, finding);
    const QString file = Write(QStringLiteral("stuff.json"), document);
    const Run run = RunKvtool({QStringLiteral("lint"), file, QStringLiteral("--utf8")});
    // Only the first line of the output is compared, so a row's other findings do not matter here.
    QCOMPARE(run.out.split('\n').constFirst(), file.toUtf8() + ':' + finding);
}

void TestKvtool::lintDemoHasOnlyWarnings()
{
    const Run run = RunKvtool({QStringLiteral("lint"), QStringLiteral(KV_DEMO_DIR "/data/stuff.json")});
    // Warnings alone do not fail the lint, so the exit code stays 0.
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // The demo data must give exactly three findings, each a warning about the same strength
    // field.
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines) {
        QVERIFY2(line.contains(QStringLiteral(" › Felfüggesztés › strength: figyelmeztetés: ")), qPrintable(line));
    }
}

void TestKvtool::lintReportsUnreadableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("message");
    // Worked example: in {"hats" : [1,]} the comma is byte 13. lint reports the reader's error in
    // check's form and lists no findings.
    QTest::newRow("trailing comma") << QByteArray("{\"hats\" : [1,]}")
                                    << QByteArray("FILE:1:13: ']' excepted but ',' found\n");
    QTest::newRow("\\u escape") << QByteArray("{\"hats\" : [\"\\u0041\"]}")
                                << QByteArray("FILE:1:13: \\u escape in line 1, which a save would drop\n");
}

void TestKvtool::lintReportsUnreadableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, message);
    const QString path = Write(QStringLiteral("stuff.json"), content);
    const Run run = RunKvtool({QStringLiteral("lint"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, message.replace("FILE", path.toUtf8()));
    QCOMPARE(run.out, QByteArray());
}

void TestKvtool::recoverListsAndWritesWhatTheJournalKept()
{
    const TGameFolder folder;
    WriteFile(TKVDocument::FileName, "{\"hats\" : [\"a\"], \"modname\" : \"\xc9szaki\"}");
    QByteArray expected;
    {
        // Left as an editor killed after two steps leaves it.
        TKVDocument document;
        document.Load();
        TRecoveryJournal journal(document, folder.Path());
        journal.Start();
        // Renaming the first hat and then adding an item are the two steps that the listing below
        // must report.
        document.Select({TItemKind::Hat, JSONCast<TJSONArray>(document.Root()->ByName("hats"))->ItemAt(0)});
        document.EditField(*PanelRow(TItemKind::Hat, PanelTags::Name), std::string("sapka"));
        document.Select({TItemKind::HatsRoot});
        document.AddItem(0, 0);
        // Taken after both steps, in the code-page encoding: the bytes that recover must write.
        expected = QByteArray::fromStdString(WriteJSON(*document.Root(), TJSONEncoding::AnsiCodePage));
    }
    // Windows keeps the journals in the user's own folder, whatever the
    // suite's environment says: this folder's entry goes with the test.
    const auto forget = qScopeGuard([&folder] { QDir(TRecoveryEntry(folder.Path()).Folder()).removeRecursively(); });
    // Only the start of the line is compared; the rest after "last " is not fixed by this test.
    const QByteArray line = QDir::toNativeSeparators(folder.Path()).toUtf8() + ": 2 steps, last ";
    // Without a folder, recover lists every entry; with one, only that folder. Either way this
    // folder's line must appear.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("recover")}, {QStringLiteral("recover"), folder.Path()}}) {
        const Run listed = RunKvtool(arguments);
        QCOMPARE(listed.exitCode, 0);
        // any_of, since the listing may hold other folders' entries as well.
        QVERIFY2(std::ranges::any_of(listed.out.split('\n'),
                                     [&line](const QByteArray &listedLine) { return listedLine.startsWith(line); }),
                 listed.out.constData());
    }
    const QString out = m_dir->filePath(QStringLiteral("recovered.json"));
    const Run written = RunKvtool({QStringLiteral("recover"), folder.Path(), QStringLiteral("-o"), out});
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(written.err, QByteArray());
    QCOMPARE(FileBytes(out), expected);
#ifndef Q_OS_WIN
    // An output name that is no UTF-8 names the file byte for byte.
    const Run raw = RunKvtoolInShell(QStringLiteral("exec \"$@\" -o \"$(printf 'recovered\\351.json')\""),
                                     {QStringLiteral("recover"), folder.Path()}, m_dir->path());
    QCOMPARE(raw.err, QByteArray());
    QCOMPARE(raw.exitCode, 0);
    QCOMPARE(RawFileBytes(QFile::encodeName(m_dir->path()) + "/recovered\xE9.json"), expected);
#endif
}

void TestKvtool::recoverWithoutAJournalFails()
{
    const TGameFolder folder;
    // An entry whose journal a save emptied.
    QVERIFY(QDir().mkpath(TRecoveryEntry(folder.Path()).Folder()));
    const auto forget = qScopeGuard([&folder] { QDir(TRecoveryEntry(folder.Path()).Folder()).removeRecursively(); });
    // Windows keeps the journals in the user's own folder, where others may be.
    QVERIFY(!RunKvtool({QStringLiteral("recover")}).out.contains(QDir::toNativeSeparators(folder.Path()).toUtf8()));
    QCOMPARE(RunKvtool({QStringLiteral("recover"), folder.Path()}).out,
             QDir::toNativeSeparators(folder.Path()).toUtf8() + ": 0 steps\n");
    const QString out = m_dir->filePath(QStringLiteral("recovered.json"));
    const Run run = RunKvtool({QStringLiteral("recover"), folder.Path(), QStringLiteral("-o"), out});
    // With nothing to recover, the run fails with exit code 1 and writes no file.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.startsWith("kvtool: no unsaved changes to recover for "));
    QVERIFY(!QFile::exists(out));
}

void TestKvtool::commandLines_data()
{
    QTest::addColumn<QStringList>("arguments"); // "{dir}" stands for the test's folder
    QTest::addColumn<QByteArray>("input");      // on standard input
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    // For exit code 2 the tool prints this line and then the usage; for other codes this line is
    // all it prints.
    QTest::addColumn<QByteArray>("err"); // the first line; a usage error adds the usage after it

    const QByteArray usage = "usage: kvtool check FILE [--utf8]\n"
                             "       kvtool lint FILE [--utf8]\n"
                             "       kvtool format FILE [-o OUT] [--utf8]\n"
                             "       kvtool terrain FILE OUT.png [--size N]\n"
                             "       kvtool pack --list URL [--game DIR] OUT.zip\n"
                             "       kvtool recover [DIR [-o OUT]]\n"
                             "       kvtool --help\n"
                             "       kvtool --version\n";
    // Turns the C strings into the arguments column through UTF-8. The input for standard input
    // comes last and is empty unless given.
    const auto row = [](const char *name, std::initializer_list<const char *> arguments, int exitCode,
                        const QByteArray &out, const QByteArray &err, const QByteArray &input = QByteArray()) {
        QStringList list;
        for (const char *argument : arguments)
            list.append(QString::fromUtf8(argument));
        QTest::newRow(name) << list << input << exitCode << out << err;
    };
    // Port 1 on the loopback address. Every row that uses it expects a failure that names the
    // arguments or the output's folder.
    const char *list = "--list=http://127.0.0.1:1/karvelin.json";

    row("help", {"--help"}, 0, usage, "");
    row("help, short", {"-h"}, 0, usage, "");
    row("help of a command", {"check", "--help"}, 0, "usage: kvtool check FILE [--utf8]\n", "");
    row("help of a command, short", {"pack", "-h"}, 0, "usage: kvtool pack --list URL [--game DIR] OUT.zip\n", "");
    // --help wins wherever it stands, even after other arguments, and prints only that command's
    // usage.
    row("help of a command with other arguments", {"terrain", "a", "--size=3", "--help"}, 0,
        "usage: kvtool terrain FILE OUT.png [--size N]\n", "");

    // Exit code 2 marks a mistake in the command line; the usage follows the first line.
    row("no command", {}, 2, "", "kvtool: missing command");
    row("unknown command", {"bogus"}, 2, "", "kvtool: no such command: bogus");
    row("unknown option", {"--bogus"}, 2, "", "kvtool: unknown option --bogus");
    row("unknown option of a command", {"format", "a", "--bogus"}, 2, "", "kvtool: unknown option --bogus");
    row("unknown short option", {"check", "a", "-x"}, 2, "", "kvtool: unknown option -x");
    row("version with an argument", {"--version", "a"}, 2, "", "kvtool: unexpected argument a");
    row("check without file", {"check"}, 2, "", "kvtool: missing FILE");
    row("check with two files", {"check", "a", "b"}, 2, "", "kvtool: unexpected argument b");
    row("lint without file", {"lint"}, 2, "", "kvtool: missing FILE");
    row("recover into a file without a folder", {"recover", "-o", "a"}, 2, "", "kvtool: missing DIR");
    row("recover with two folders", {"recover", "a", "b"}, 2, "", "kvtool: unexpected argument b");
    // Output read from standard input cannot be written back in place, so "-" needs -o.
    row("format of standard input without -o", {"format", "-"}, 2, "", "kvtool: -o OUT is needed when FILE is -");
    row("terrain without picture", {"terrain", "a"}, 2, "", "kvtool: missing OUT.png");
    // --size takes a whole number from 1 to 4096. 0, a word, a missing value, and 99999999 each
    // have their own message.
    row("terrain size 0", {"terrain", "a", "b.png", "--size", "0"}, 2, "",
        "kvtool: --size: not a whole number of at least 1: 0");
    row("terrain size not a number", {"terrain", "a", "b.png", "--size=big"}, 2, "",
        "kvtool: --size: not a whole number of at least 1: big");
    row("terrain size missing", {"terrain", "a", "b.png", "--size"}, 2, "", "kvtool: missing value after '--size'");
    row("terrain size too large", {"terrain", "a", "b.png", "--size", "99999999"}, 2, "",
        "kvtool: --size: too large, at most 4096: 99999999");
    row("pack without list", {"pack", "mod.zip"}, 2, "", "kvtool: missing --list URL");
    row("pack without archive", {"pack", list}, 2, "", "kvtool: missing OUT.zip");
    row("pack with two archives", {"pack", list, "a.zip", "b.zip"}, 2, "", "kvtool: unexpected argument b.zip");
    row("pack from no web address", {"pack", "--list=/srv/karvelin.json", "a.zip"}, 2, "",
        "kvtool: --list: not an http or https address: /srv/karvelin.json");
    row("pack a missing game folder", {"pack", list, "--game=/nonexistent", "a.zip"}, 2, "",
        "kvtool: --game: not a folder: /nonexistent");

    // Exit code 1 marks a failure to read or write, with the system's reason and no usage.
    row("missing file", {"check", "{dir}/missing.json"}, 1, "",
        "Unable to open file \"{dir}/missing.json\": No such file or directory");
    row("folder", {"lint", "{dir}"}, 1, "", "Unable to open file \"{dir}\": Is a directory");
    // /dev/zero never ends, so the read stops with EFBIG's text instead of growing without bound.
    row("endless device", {"check", "/dev/zero"}, 1, "", "Unable to read file \"/dev/zero\": File too large");
    row("pack into a missing folder", {"pack", list, "--game={dir}", "{dir}/no/mod.zip"}, 1, "",
        "Unable to create file \"{dir}/no/mod.zip\": no folder \"{dir}/no\"");

    row("standard input", {"check", "-"}, 0, "OK\n", "", "{\"a\" : 1}");
    row("empty standard input", {"check", "-"}, 1, "", "-:1:1: Read beyond end of stream");
    row("lint of standard input", {"lint", "-"}, 1, "-:1:2: error: Épületek › buildings: hiba: objektum helyett tömb\n",
        "", "{\"buildings\" : []}");
    // The input holds 10 bytes, the NUL among them. The token is shown with the NUL as \x00, so no
    // raw control byte reaches the terminal.
    row("NUL", {"check", "-"}, 1, "", "-:1:8: Number excepted but '1\\x00' found", QByteArray("{\"a\" : 1\0}", 10));
    row("byte that is no UTF-8", {"check", "-", "--utf8"}, 1, "", "-:1:8: Number excepted but '1\\xFF' found",
        "{\"a\" : 1\xFF}");
    // The escape byte is shown as \x1B, so the terminal is not sent a sequence it would act on.
    row("escape sequence", {"check", "-"}, 1, "", "-:1:8: Number excepted but '1\\x1B[2J' found", "{\"a\" : 1\x1B[2J}");
    // Valid UTF-8 read with --utf8 stays as it is in the message.
    row("UTF-8 stays as it is", {"check", "-", "--utf8"}, 1, "", "-:1:8: Number excepted but '1ő' found",
        "{\"a\" : 1ő}");
    row("number beyond a double", {"check", "-"}, 1, "", "-:1:8: Number out of range: '1.5e+9999'",
        "{\"a\" : 1.5e+9999}");
    row("format to an empty name", {"format", "{dir}/in.json", "-o", ""}, 2, "", "kvtool: -o: empty file name");
    row("format with two outputs", {"format", "{dir}/in.json", "-o", "{dir}/a.json", "--output={dir}/b.json"}, 2, "",
        "kvtool: -o given more than once");
    // Worked example: the second line starts with a space, so the quote that opens "y" is column
    // 9. The place given is the start of the string holding the control character.
    row("raw control character in a string", {"check", "-"}, 1, "", "-:2:9: Raw control character U+0001 in a string",
        "{\"a\" : \"x\",\n \"b\" : [\"y\x01\"]}");
    // A control character in a key is reported at the key's opening quote, 1:2.
    row("raw control character in a key", {"check", "-"}, 1, "", "-:1:2: Raw control character U+001F in a string",
        "{\"k\x1F\" : 1}");
    row("lint of a raw control character", {"lint", "-"}, 1, "", "-:1:2: Raw control character U+0000 in a string",
        QByteArray("{\"a\" : \"\0\"}", 11));
    // Even format writes its reading error to the error stream, never into the output file.
    row("format reports on stderr", {"format", "-", "-o", "{dir}/out.json"}, 1, "", "-:1:9: '}' excepted but ',' found",
        "{\"a\" : 1,}");
}

void TestKvtool::commandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const QByteArray dir = m_dir->path().toUtf8();
    // {dir} is replaced in the arguments and in the expected error line, but not in the expected
    // output.
    arguments.replaceInStrings(QStringLiteral("{dir}"), m_dir->path());
    err.replace("{dir}", dir);
    const Run run = RunKvtool(arguments, input);
    QCOMPARE(run.out, out);
    // Worked example: "kvtool: missing FILE\nusage: …\n" splits into the first line and the rest,
    // which must start with the usage. For other codes the rest must be empty: a run that printed
    // one line ended by '\n' leaves only an empty piece.
    QList<QByteArray> errLines = run.err.split('\n');
    QCOMPARE(errLines.takeFirst(), err);
    if (exitCode == 2)
        QVERIFY2(errLines.join('\n').startsWith("usage: kvtool "), run.err.constData());
    else
        QCOMPARE(errLines.join('\n'), QByteArray());
    QCOMPARE(run.exitCode, exitCode);
}

void TestKvtool::version()
{
    const Run run = RunKvtool({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    // KV_PROJECT_VERSION is pasted into the literal, so the expected line is "kvtool " and the
    // build's version.
    QCOMPARE(run.out, QByteArray("kvtool " KV_PROJECT_VERSION "\n"));
    QCOMPARE(run.err, QByteArray());
}

void TestKvtool::closedStandardHandlesAreRefused_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments"); // "{file}" stands for a readable data file
    QTest::addColumn<QByteArray>("err");        // the first line; the usage follows
    QTest::addColumn<QByteArray>("out");        // what reached standard output

    const auto args = [](std::initializer_list<const char *> list) {
        QStringList arguments;
        for (const char *argument : list)
            arguments.append(QString::fromUtf8(argument));
        return arguments;
    };
    // "<&-" closes descriptor 0 for the exec'd tool, and ">&-" closes descriptor 1 in the rows
    // below. The tool must refuse these as usage errors with code 2.
    QTest::newRow("check of a closed standard input") << QStringLiteral("exec \"$@\" <&-") << args({"check", "-"})
                                                      << QByteArray("kvtool: standard input is closed") << QByteArray();
    QTest::newRow("lint of a closed standard input") << QStringLiteral("exec \"$@\" <&-") << args({"lint", "-"})
                                                     << QByteArray("kvtool: standard input is closed") << QByteArray();
    QTest::newRow("format into a closed standard output")
        << QStringLiteral("exec \"$@\" >&-") << args({"format", "{file}", "-o", "-"})
        << QByteArray("kvtool: standard output is closed") << QByteArray();
    QTest::newRow("terrain into a closed standard output")
        << QStringLiteral("exec \"$@\" >&-") << args({"terrain", "{file}", "-"})
        << QByteArray("kvtool: standard output is closed") << QByteArray();
}

void TestKvtool::closedStandardHandlesAreRefused()
{
#ifdef Q_OS_WIN
    QSKIP("a handle is closed by the POSIX shell");
#else
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, out);
    const QString file = Write(QStringLiteral("stuff.json"), "{\"a\":1}");
    arguments.replaceInStrings(QStringLiteral("{file}"), file);
    const Run run = RunKvtoolInShell(script, arguments, m_dir->path());
    QList<QByteArray> errLines = run.err.split('\n');
    QCOMPARE(errLines.takeFirst(), err);
    QVERIFY2(errLines.join('\n').startsWith("usage: kvtool "), run.err.constData());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 2);
    // A refused run leaves the data file untouched.
    QCOMPARE(FileBytes(file), QByteArray("{\"a\":1}"));
#endif
}

void TestKvtool::writeErrorOnStandardOutputFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");
    // Every command that prints to standard output must fail with code 1 once that write fails,
    // including --help and --version.
    const QByteArray full = "kvtool: write error: No space left on device\n";
    QTest::newRow("check") << QStringList{QStringLiteral("check"), QStringLiteral("{file}")} << full;
    QTest::newRow("lint") << QStringList{QStringLiteral("lint"), QStringLiteral("{file}")} << full;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << full;
    QTest::newRow("help of a command") << QStringList{QStringLiteral("check"), QStringLiteral("-h")} << full;
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << full;
    // format to "-" reports the failure as its own write error, naming the file "-".
    QTest::newRow("format to standard output")
        << QStringList{QStringLiteral("format"), QStringLiteral("{file}"), QStringLiteral("-o"), QStringLiteral("-")}
        << QByteArray("Unable to write file \"-\": No space left on device\n");
}

void TestKvtool::writeErrorOnStandardOutputFails()
{
#ifdef Q_OS_WIN
    QSKIP("/dev/full is a Linux device");
#else
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("this system has no /dev/full");
    // This document gives lint a finding to print, since the building has no position, and check
    // prints OK. Both have something to write.
    const QString file = Write(QStringLiteral("stuff.json"), "{\"buildings\" : {\"B\" : {}}}");
    arguments.replaceInStrings(QStringLiteral("{file}"), file);
    // /dev/full accepts the open and fails every write with ENOSPC.
    const Run run = RunKvtoolInShell(QStringLiteral("exec \"$@\" > /dev/full"), arguments, m_dir->path());
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, 1);
#endif
}

void TestKvtool::fileNamesAreTheSystemsBytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("readable") << QByteArray("{\"a\" : 1}") << QByteArray("OK\n") << QByteArray();
    // Named as it is, byte for byte, where the terminal can show it.
    QTest::newRow("unreadable") << QByteArray("{\"a\" : x}") << QByteArray()
                                << QByteArray("latin\\xE9 \xC5\x91.json:1:8: unknown value\n");
}

void TestKvtool::fileNamesAreTheSystemsBytes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names files in UTF-16");
#else
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const QByteArray name = "latin\xE9 \xC5\x91.json";
    const QByteArray path = QFile::encodeName(m_dir->path()) + '/' + name;
    const int handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(handle >= 0);
    QCOMPARE(::write(handle, content.constData(), std::size_t(content.size())), ssize_t(content.size()));
    ::close(handle);
    // printf makes the bytes, as no QString can hold them.
    const Run run = RunKvtoolInShell(QStringLiteral("exec \"$1\" check \"$(printf 'latin\\351 \\305\\221.json')\""), {},
                                     m_dir->path());
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    // A readable file gives exit code 0, and one the reader refuses gives 1.
    QCOMPARE(run.exitCode, err.isEmpty() ? 0 : 1);
#endif
}

void TestKvtool::outputNamesAreTheSystemsBytes_data()
{
    QTest::addColumn<QStringList>("command"); // "{in}": the input; the output's name comes last
    QTest::addColumn<QByteArray>("name");     // where the output goes, in the test's folder
    QTest::addColumn<QByteArray>("err");      // empty: written
    const QStringList format{QStringLiteral("format"), QStringLiteral("{in}"), QStringLiteral("-o")};
    QTest::newRow("format -o") << format << QByteArray("out\xE9.json") << QByteArray();
    // Without {in}, the command's only file is the output named last, so format rewrites it in
    // place.
    QTest::newRow("format in place") << QStringList{QStringLiteral("format")} << QByteArray("in place\xE9.json")
                                     << QByteArray();
    // Both new folders have names that are not UTF-8, and format must create them by those bytes.
    QTest::newRow("format -o, into new folders") << format << QByteArray("new\xE9/sub \xF0/out.json") << QByteArray();
    QTest::newRow("terrain") << QStringList{QStringLiteral("terrain"), QStringLiteral("{in}"), QStringLiteral("--size"),
                                            QStringLiteral("4")}
                             << QByteArray("map\xE9.png") << QByteArray();
    // A file where a folder should be: named as it is.
    QTest::newRow("refused") << format << QByteArray("in.json/d\xE9/out.json")
                             << QByteArray("Unable to create directory \"in.json/d\\xE9\"\n");
}

void TestKvtool::outputNamesAreTheSystemsBytes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names files in UTF-16");
#else
    QFETCH(QStringList, command);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, err);
    const QByteArray input = "{\"random_seed\" : 25, \"a\":1}";
    const QByteArray path = QFile::encodeName(m_dir->path()) + '/' + name;
    // The same command under a name in UTF-8 says what is written.
    const QString plain = m_dir->filePath(QStringLiteral("plain"));
    // Without an input, the command works on the output's file itself.
    if (!command.contains(QStringLiteral("{in}"))) {
        // For the in-place row, the file to rewrite and its plain twin both start from the same
        // input.
        WriteRawFile(path, input);
        WriteFile(plain, input);
    }
    // Write runs on every row, so in.json always exists. In the refused row it is the file
    // standing where a folder is asked.
    command.replaceInStrings(QStringLiteral("{in}"), Write(QStringLiteral("in.json"), input));
    const Run run = RunKvtoolInShell(QStringLiteral("exec \"$@\" \"$(printf '%1')\"").arg(PrintfName(name)), command,
                                     m_dir->path());
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, err.isEmpty() ? 0 : 1);
    const QByteArray written = RawFileBytes(path);
    if (!err.isEmpty()) {
        // A refused output leaves nothing under its name, and RawFileBytes gives empty for a
        // missing file.
        QCOMPARE(written, QByteArray());
        return;
    }
    // The same arguments with plain as the last one: "format plain" in place, "-o plain", or
    // "--size 4 plain".
    QCOMPARE(RunKvtool(command + QStringList{plain}).exitCode, 0);
    // A non-empty result keeps the comparison from passing on two empty files.
    QVERIFY(!written.isEmpty());
    QCOMPARE(written, FileBytes(plain));
#endif
}

void TestKvtool::terrainWritesPicture_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("size");
    // Without --size the picture is 410 pixels square.
    QTest::newRow("default") << QStringList() << 410;
    QTest::newRow("--size 16") << QStringList{QStringLiteral("--size"), QStringLiteral("16")} << 16;
    QTest::newRow("--size=1") << QStringList{QStringLiteral("--size=1")} << 1;
}

void TestKvtool::terrainWritesPicture()
{
    QFETCH(QStringList, options);
    QFETCH(int, size);
    // Seed 25 too: the tool has no ready-made picture to fall back on.
    const QString in = Write(QStringLiteral("stuff.json"), "{\"random_seed\" : 25, \"color_water\" : 0x002A5F9E}");
    // The kvdata folder does not exist, so terrain must create it.
    const QString out = m_dir->filePath(QStringLiteral("kvdata/map.png"));
    const Run run = RunKvtool(QStringList{QStringLiteral("terrain"), in, out} + options);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QImage image(out, "png");
    QCOMPARE(image.size(), QSize(size, size));
    // The top-left pixel must not be black, which an unwritten picture would be.
    QVERIFY(image.pixel(0, 0) != qRgb(0, 0, 0));
}

void TestKvtool::terrainSeedRoundsHalfToEven_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<QByteArray>("sameAs");
    QTest::addColumn<bool>("same");
    // Worked numbers: a missing seed acts as 25, 25.4 rounds down to 25, 25.5 rounds to the even
    // 26, and 24.5 to the even 24.
    QTest::newRow("absent is 25") << QByteArray() << QByteArray("25") << true;
    QTest::newRow("25.4 is 25") << QByteArray("25.4") << QByteArray("25") << true;
    QTest::newRow("25.5 is 26") << QByteArray("25.5") << QByteArray("26") << true;
    QTest::newRow("24.5 is 24") << QByteArray("24.5") << QByteArray("24") << true;
    QTest::newRow("25.5 is not 25") << QByteArray("25.5") << QByteArray("25") << false;
}

void TestKvtool::terrainSeedRoundsHalfToEven()
{
    QFETCH(QByteArray, seed);
    QFETCH(QByteArray, sameAs);
    QFETCH(bool, same);
    const auto picture = [this](const QString &name, const QByteArray &randomSeed) {
        // The colours are fixed in both files, so only the seed can make the pictures differ.
        QByteArray json = "{\"color_grass\" : 0x004E8A2F, \"color_sand\" : 0x00E3C587, \"color_rock\" : 0x007A746C";
        if (!randomSeed.isEmpty())
            json += ", \"random_seed\" : " + randomSeed;
        const QString in = Write(name + QStringLiteral(".json"), json + "}");
        const QString out = m_dir->filePath(name + QStringLiteral(".png"));
        const Run run = RunKvtool({QStringLiteral("terrain"), in, out, QStringLiteral("--size"), QStringLiteral("64")});
        // A failed run gives a null image, which the checks below catch.
        return run.exitCode == 0 ? QImage(out, "png") : QImage();
    };
    const QImage first = picture(QStringLiteral("first"), seed);
    const QImage second = picture(QStringLiteral("second"), sameAs);
    QVERIFY(!first.isNull());
    QVERIFY(!second.isNull());
    // Equal pictures stand for equal seeds; the last row requires that 25.5 does not give 25's
    // picture.
    QCOMPARE(first == second, same);
}

void TestKvtool::terrainReportsUnreadableFile()
{
    // Worked example: random_seed with its quotes fills bytes 2 to 14, " : " 15 to 17, and 26
    // bytes 18 and 19, so the comma is byte 20.
    const QString in = Write(QStringLiteral("stuff.json"), "{\"random_seed\" : 26,}");
    const QString out = m_dir->filePath(QStringLiteral("map.png"));
    const Run run = RunKvtool({QStringLiteral("terrain"), in, out});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, in.toUtf8() + ":1:20: '}' excepted but ',' found\n");
    // An unreadable input leaves no picture behind.
    QVERIFY(!QFile::exists(out));
}

void TestKvtool::packPacksTheChangedFiles()
{
    TTestHttpServer server;
    // The executable's hash matches the game folder's file, while the data file's hash of 40 zeros
    // matches no file. So one file counts as modified and none as new.
    server.Answer(TTestHttpServer::Ok(R"({"Brondal.exe" : ")" + DemoSha1("Brondal.exe")
                                      + R"(", "data" : {"stuff.json" : ")" + QByteArray(40, '0') + "\"}}"));
    const QString out = m_dir->filePath(QStringLiteral("mod.zip"));
    const Run run = RunKvtoolServing({QStringLiteral("pack"), QStringLiteral("--list"), server.Url().toString(),
                                      QStringLiteral("--game"), QStringLiteral(KV_DEMO_DIR), out});
    // The archive as the system writes paths.
    QCOMPARE(run.out, "A mod elkészült: „" + QDir::toNativeSeparators(out).toUtf8()
                          + "” – 0 új és 1 módosított fájl, 0 kihagyva.\n");
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> statuses = run.err.split('\n');
    // Status lines go to the error stream. The first one names the list's address in its encoded
    // form.
    QCOMPARE(statuses.first(), "Fájllista letöltése... (" + server.Url().toEncoded() + ")");
    QVERIFY(statuses.contains("Vizsgálat: data/stuff.json"));
    QVERIFY(run.err.endsWith("Tömörítés...\nBefejezés\n"));
    const QList<TZipEntry> entries = ReadZipArchive(out);
    // Worked count: the one modified file plus mod.nfo make 2 entries, in that order.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).Name, QByteArray("data/stuff.json"));
    QCOMPARE(entries.at(0).Content, FileBytes(QStringLiteral(KV_DEMO_DIR "/data/stuff.json")));
    QCOMPARE(entries.at(1).Name, QByteArray("mod.nfo"));
    // The mod.nfo ends with its counts, on lines ended by CR LF.
    QVERIFY(entries.at(1).Content.endsWith("     New files: 0\r\n     Modified files: 1\r\n"));
    // The second reader, Info-ZIP's unzip, is a program of the Linux side only.
#ifndef Q_OS_WIN
    QByteArray unzipSays;
    QVERIFY2(UnzipTestPasses(out, &unzipSays), unzipSays.constData());
#endif
}

void TestKvtool::packWritesToANameThatIsNoUtf8()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names files in UTF-16");
#else
    TTestHttpServer server;
    server.Answer(TTestHttpServer::Ok(R"({"Brondal.exe" : ")" + DemoSha1("Brondal.exe")
                                      + R"(", "data" : {"stuff.json" : ")" + QByteArray(40, '0') + "\"}}"));
    const Run run = RunKvtoolInShell(QStringLiteral("exec \"$@\" \"$(printf 'mod\\351.zip')\""),
                                     {QStringLiteral("pack"), QStringLiteral("--list"), server.Url().toString(),
                                      QStringLiteral("--game"), QStringLiteral(KV_DEMO_DIR)},
                                     m_dir->path());
    // The archive's name was given relative to the shell's folder. Its byte that is not UTF-8 is
    // printed as \xE9.
    QCOMPARE(run.out, QByteArray("A mod elkészült: „mod\\xE9.zip” – 0 új és 1 módosított fájl, 0 kihagyva.\n"));
    QCOMPARE(run.exitCode, 0);
    // Read back under a name that Qt can open.
    const QString copy =
        Write(QStringLiteral("copy.zip"), RawFileBytes(QFile::encodeName(m_dir->path()) + "/mod\xE9.zip"));
    const QList<TZipEntry> entries = ReadZipArchive(copy);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).Name, QByteArray("data/stuff.json"));
    QCOMPARE(entries.at(0).Content, FileBytes(QStringLiteral(KV_DEMO_DIR "/data/stuff.json")));
#endif
}

void TestKvtool::packReportsWhatStoppedIt_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QByteArray>("message");
    // A 404 answer to the list request must stop the pack with the status and its reason.
    QTest::newRow("not found") << TTestHttpServer::Response(404, "Not Found", "")
                               << QByteArray("HTTP Hiba 404 (Not Found)");
    // Both hashes match the demo files, so nothing is left to pack.
    QTest::newRow("nothing to pack") << TTestHttpServer::Ok(R"({"Brondal.exe" : ")" + DemoSha1("Brondal.exe")
                                                            + R"(", "data" : {"stuff.json" : ")"
                                                            + DemoSha1("data/stuff.json") + "\"}}")
                                     << QByteArray("Nincs mit becsomagolni.");
}

void TestKvtool::packReportsWhatStoppedIt()
{
    QFETCH(QByteArray, response);
    QFETCH(QByteArray, message);
    TTestHttpServer server;
    server.Answer(response);
    const QString out = m_dir->filePath(QStringLiteral("mod.zip"));
    const Run run = RunKvtoolServing({QStringLiteral("pack"), QStringLiteral("--list=") + server.Url().toString(),
                                      QStringLiteral("--game=" KV_DEMO_DIR), out});
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.split('\n').contains(message), run.err.constData());
    QCOMPARE(run.exitCode, 1);
    // A stopped pack prints nothing on standard output and leaves no archive.
    QVERIFY(!QFile::exists(out));
}

#ifdef Q_OS_WIN
namespace {

BOOL WINAPI IgnoreConsoleEvent(DWORD)
{
    // Returning TRUE marks the event as handled, so Ctrl+C does not end this test process.
    return TRUE;
}

// Presses Ctrl+C in the process's console, which goes to every process
// there: this one joins that console for the moment, ignoring the key
// itself.
bool PressInConsole(const QProcess &process, DWORD event)
{
    // A process can be attached to one console at a time, so this process leaves its own before
    // joining the tool's.
    FreeConsole();
    if (!AttachConsole(static_cast<DWORD>(process.processId())))
        return false;
    // Left in place: the key may reach this process after it has left again.
    SetConsoleCtrlHandler(IgnoreConsoleEvent, TRUE);
    // Process group 0 sends the event to every process sharing the console, the tool among them.
    const bool pressed = GenerateConsoleCtrlEvent(event, 0);
    FreeConsole();
    return pressed;
}

} // namespace
#endif

void TestKvtool::packStoppedBySignalLeavesNothing_data()
{
    QTest::addColumn<int>("signal"); // on Windows, the console event
#ifdef Q_OS_WIN
    // Wine cannot press Ctrl+Break for a whole console.
    QTest::newRow("Ctrl+C") << int(CTRL_C_EVENT);
#else
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
#endif
}

void TestKvtool::packStoppedBySignalLeavesNothing()
{
    QFETCH(int, signal);
    // Large enough that the archive is still being written when the signal comes.
    QByteArray noise(32 * 1024 * 1024, '\0');
    // The fixed seed 7 gives the same bytes on every run. 32 MiB / 4 = 8388608 words of 32 bits
    // fill the array exactly.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    WriteFile(m_dir->filePath(QStringLiteral("game/big.bin")), noise);
    const QDir out(m_dir->filePath(QStringLiteral("out")));
    QVERIFY(out.mkpath(QStringLiteral(".")));
    TTestHttpServer server;
    QProcess process;
#ifdef Q_OS_WIN
    // A console of its own, so that the key reaches no other program.
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_NO_WINDOW; });
#endif
    process.start(QStringLiteral(KVTOOL_PATH),
                  {QStringLiteral("pack"), QStringLiteral("--list=") + server.Url().toString(),
                   QStringLiteral("--game=") + m_dir->filePath(QStringLiteral("game")),
                   out.filePath(QStringLiteral("mod.zip"))});
    // The signal is sent only once a file, the archive or its temporary, appears in the output
    // folder, so the tool is stopped mid-write.
    QTRY_VERIFY_WITH_TIMEOUT(!out.entryList(QDir::Files | QDir::Hidden).isEmpty(), 30000);
#ifdef Q_OS_WIN
    QVERIFY(PressInConsole(process, static_cast<DWORD>(signal)));
#else
    QVERIFY(::kill(static_cast<pid_t>(process.processId()), signal) == 0);
#endif
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 10000);
    // CrashExit means the tool ended by the signal rather than by returning a code.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
#ifdef Q_OS_WIN
    // As Windows ends a console program by Ctrl+C.
    QCOMPARE(static_cast<DWORD>(process.exitCode()), static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
#endif
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // Nothing may be left in the output folder, neither the archive nor a temporary file.
    QCOMPARE(out.entryList(QDir::Files | QDir::Hidden), QStringList());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestKvtool)
#include "tst_kvtool.moc"
