// SPDX-License-Identifier: GPL-3.0-or-later
#include "crlflines.h"
#include "documentcheckcases.h"
#include "gamefolder.h"
#include "specialfiles.h"
#include "testhttpserver.h"
#include "ziparchive.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <optional>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// What a console program wrote, in lines ending in '\n': on Windows its
// text ends each line in "\r\n".
QByteArray ConsoleText(QByteArray written)
{
#ifdef Q_OS_WIN
    written.replace("\r\n", "\n");
#endif
    return written;
}

Run RunKvtool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(KVTOOL_PATH), arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), ConsoleText(process.readAllStandardOutput()),
            ConsoleText(process.readAllStandardError())};
}

// As RunKvtool, with this process's event loop running meanwhile for the web
// server that the test runs.
Run RunKvtoolServing(const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(KVTOOL_PATH), arguments);
    loop.exec();
    return {process.exitCode(), ConsoleText(process.readAllStandardOutput()),
            ConsoleText(process.readAllStandardError())};
}

QByteArray DemoSha1(const char *path)
{
    return QCryptographicHash::hash(FileBytes(QStringLiteral(KV_DEMO_DIR "/") + QLatin1String(path)),
                                    QCryptographicHash::Sha1)
        .toHex();
}

} // namespace

class TestKvtool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void check_data();
    void check();
    void formatWritesTheLayout_data();
    void formatWritesTheLayout();
    void formatOverwritesInPlace();
    void formatLeavesBrokenFileAlone_data();
    void formatLeavesBrokenFileAlone();
    void checkRefusesSpecialFiles_data() { SpecialFileCases(); }
    void checkRefusesSpecialFiles();
    void lintListsFindings_data() { DocumentCheckCases(); }
    void lintListsFindings();
    void lintDemoHasOnlyWarnings();
    void lintReportsUnreadableFile();
    void usageErrors_data();
    void usageErrors();
    void version();
    void terrainWritesPicture_data();
    void terrainWritesPicture();
    void terrainSeedRoundsHalfToEven_data();
    void terrainSeedRoundsHalfToEven();
    void terrainReportsUnreadableFile();
    void packPacksTheChangedFiles();
    void packReportsWhatStoppedIt_data();
    void packReportsWhatStoppedIt();
    void packStoppedBySignalLeavesNothing_data();
    void packStoppedBySignalLeavesNothing();

private:
    QString Write(const QString &name, const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKvtool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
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
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("valid") << QByteArray("{\"a\" : [1, 0x000000FF, TRUE, null]}") << 0 << QByteArray("OK\n");
    QTest::newRow("empty") << QByteArray() << 1 << QByteArray("Read beyond end of stream\n");
    QTest::newRow("root array") << QByteArray("[]") << 1 << QByteArray("'{' excepted but '[' found\n");
    QTest::newRow("trailing comma") << QByteArray("{\"a\" : 1,}") << 1 << QByteArray("'}' excepted but ',' found\n");
    QTest::newRow("bad number") << QByteArray("{\"a\" : 12abc}") << 1
                                << QByteArray("Number excepted but '12abc' found\n");
    QTest::newRow("null misspelt") << QByteArray("{\"a\" : Nul}") << 1
                                   << QByteArray("'null' excepted but 'nul' found\n");
    QTest::newRow("stray brace") << CrLfLines({"{", "\t\"a\" : {", "\t}", "}", "\t\"b\" : 1", "}"}) << 1
                                 << QByteArray("Text after the end of the object in line 5\n");
    QTest::newRow("whitespace after the end") << QByteArray("{}\r\n\t \r\n") << 0 << QByteArray("OK\n");
    QTest::newRow("long token") << "{\"a\" : 1" + QByteArray(4 << 20, '2') + "x}" << 1
                                << "Number excepted but '" + QByteArray(100, '2').replace(0, 1, "1")
                                       + "\u2026' found\n";
}

void TestKvtool::check()
{
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    const Run run = RunKvtool({QStringLiteral("check"), Write(QStringLiteral("stuff.json"), content)});
    QCOMPARE(run.out, output);
    QCOMPARE(run.exitCode, exitCode);
}

void TestKvtool::formatWritesTheLayout_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("layout and numbers")
        << QStringList()
        << QByteArray("{\"modname\":\"x\",\"n\":[0.1,2.5e-6,1e15,-1e14,0.66666666666666666],\"c\":0x00ff0000,"
                      "\"o\":{}}")
        << CrLfLines({"{", "\t\"modname\" : \"x\",", "\t\"n\" : [", "\t\t0.1,", "\t\t2.5E-6,", "\t\t1E15,",
                      "\t\t-1E14,", "\t\t0.66666666666666", "\t],", "\t\"c\" : 0x00FF0000,", "\t\"o\" : {", "\t}",
                      "}"});
    QTest::newRow("escapes") << QStringList() << QByteArray("{\"s\":\"a/b\\u0041\\t\x01\"}")
                             << CrLfLines({"{", "\t\"s\" : \"a\\/b\\t\x01\"", "}"});
    QTest::newRow("ANSI stays ANSI") << QStringList() << QByteArray("{\"n\xE9v\":\"\xF5\"}")
                                     << CrLfLines({"{", "\t\"n\xE9v\" : \"\xF5\"", "}"});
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
    const QString out = m_dir->filePath(QStringLiteral("sub/out.json"));
    const Run run = RunKvtool(QStringList{QStringLiteral("format"), in, QStringLiteral("-o"), out} + options);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(FileBytes(out), expected);
    QCOMPARE(FileBytes(in), input);
}

void TestKvtool::formatOverwritesInPlace()
{
    const QString path = Write(QStringLiteral("stuff.json"), "{\"a\":1}");
    QCOMPARE(RunKvtool({QStringLiteral("format"), path}).exitCode, 0);
    QCOMPARE(FileBytes(path), CrLfLines({"{", "\t\"a\" : 1", "}"}));
}

void TestKvtool::formatLeavesBrokenFileAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("trailing comma") << QByteArray("{\"a\":1,}") << QByteArray("'}' excepted but ',' found\n");
    QTest::newRow("stray brace") << QByteArray("{\"a\":{}}}\n\"b\":1}")
                                 << QByteArray("Text after the end of the object in line 1\n");
}

void TestKvtool::formatLeavesBrokenFileAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, message);
    const QString path = Write(QStringLiteral("stuff.json"), content);
    const Run run = RunKvtool({QStringLiteral("format"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, message);
    QCOMPARE(FileBytes(path), content);
}

void TestKvtool::checkRefusesSpecialFiles()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no FIFO to put in a file's place");
#else
    QFETCH(QString, kind);
    const QString path = m_dir->filePath(QStringLiteral("stuff.json"));
    std::optional<TFifoFile> fifo;
    QVERIFY(PlaceSpecialFile(kind, path, fifo));
    const Run run = RunKvtool({QStringLiteral("check"), path});
    QCOMPARE(run.out, QStringLiteral("Unable to open file \"%1\"\n").arg(path).toUtf8());
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!fifo || !fifo->ReaderWasStuck());
#endif
}

void TestKvtool::lintListsFindings()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, findings);
    const Run run =
        RunKvtool({QStringLiteral("lint"), Write(QStringLiteral("stuff.json"), document), QStringLiteral("--utf8")});
    QCOMPARE(QString::fromUtf8(run.out), findings.isEmpty() ? QString() : findings.join(u'\n') + u'\n');
    const bool anyError =
        std::ranges::any_of(findings, [](const QString &line) { return line.contains(QStringLiteral(": hiba: ")); });
    QCOMPARE(run.exitCode, anyError ? 1 : 0);
}

void TestKvtool::lintDemoHasOnlyWarnings()
{
    const Run run = RunKvtool({QStringLiteral("lint"), QStringLiteral(KV_DEMO_DIR "/data/stuff.json")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines) {
        QVERIFY2(line.contains(QStringLiteral(" › Felfüggesztés › strength: figyelmeztetés: ")), qPrintable(line));
    }
}

void TestKvtool::lintReportsUnreadableFile()
{
    const QString path = Write(QStringLiteral("stuff.json"), "{\"hats\" : [1,]}");
    const Run run = RunKvtool({QStringLiteral("lint"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray("']' excepted but ',' found\n"));
}

void TestKvtool::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no command") << QStringList();
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")};
    QTest::newRow("check without file") << QStringList{QStringLiteral("check")};
    QTest::newRow("check with two files")
        << QStringList{QStringLiteral("check"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("lint without file") << QStringList{QStringLiteral("lint")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("format"), QStringLiteral("a"),
                                                   QStringLiteral("--bogus")};
    QTest::newRow("terrain without picture") << QStringList{QStringLiteral("terrain"), QStringLiteral("a")};
    QTest::newRow("terrain size 0") << QStringList{QStringLiteral("terrain"), QStringLiteral("a"),
                                                   QStringLiteral("b.png"), QStringLiteral("--size"),
                                                   QStringLiteral("0")};
    QTest::newRow("terrain size not a number") << QStringList{QStringLiteral("terrain"), QStringLiteral("a"),
                                                              QStringLiteral("b.png"), QStringLiteral("--size=big")};
    QTest::newRow("terrain size missing") << QStringList{QStringLiteral("terrain"), QStringLiteral("a"),
                                                         QStringLiteral("b.png"), QStringLiteral("--size")};
    const QString list = QStringLiteral("--list=http://127.0.0.1:1/karvelin.json");
    QTest::newRow("pack without list") << QStringList{QStringLiteral("pack"), QStringLiteral("mod.zip")};
    QTest::newRow("pack without archive") << QStringList{QStringLiteral("pack"), list};
    QTest::newRow("pack with two archives")
        << QStringList{QStringLiteral("pack"), list, QStringLiteral("a.zip"), QStringLiteral("b.zip")};
    QTest::newRow("pack from no web address")
        << QStringList{QStringLiteral("pack"), QStringLiteral("--list=/srv/karvelin.json"), QStringLiteral("a.zip")};
    QTest::newRow("version with an argument") << QStringList{QStringLiteral("--version"), QStringLiteral("a")};
    QTest::newRow("pack a missing game folder")
        << QStringList{QStringLiteral("pack"), list, QStringLiteral("--game=/nonexistent"), QStringLiteral("a.zip")};
}

void TestKvtool::usageErrors()
{
    QFETCH(QStringList, arguments);
    const Run run = RunKvtool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith("usage: kvtool"));
}

void TestKvtool::version()
{
    const Run run = RunKvtool({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("kvtool " KV_PROJECT_VERSION "\n"));
    QCOMPARE(run.err, QByteArray());
}

void TestKvtool::terrainWritesPicture_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("size");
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
    const QString out = m_dir->filePath(QStringLiteral("kvdata/map.png"));
    const Run run = RunKvtool(QStringList{QStringLiteral("terrain"), in, out} + options);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QImage image(out, "png");
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.pixel(0, 0) != qRgb(0, 0, 0));
}

void TestKvtool::terrainSeedRoundsHalfToEven_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<QByteArray>("sameAs");
    QTest::addColumn<bool>("same");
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
        QByteArray json = "{\"color_grass\" : 0x004E8A2F, \"color_sand\" : 0x00E3C587, \"color_rock\" : 0x007A746C";
        if (!randomSeed.isEmpty())
            json += ", \"random_seed\" : " + randomSeed;
        const QString in = Write(name + QStringLiteral(".json"), json + "}");
        const QString out = m_dir->filePath(name + QStringLiteral(".png"));
        const Run run = RunKvtool({QStringLiteral("terrain"), in, out, QStringLiteral("--size"), QStringLiteral("64")});
        return run.exitCode == 0 ? QImage(out, "png") : QImage();
    };
    const QImage first = picture(QStringLiteral("first"), seed);
    const QImage second = picture(QStringLiteral("second"), sameAs);
    QVERIFY(!first.isNull());
    QVERIFY(!second.isNull());
    QCOMPARE(first == second, same);
}

void TestKvtool::terrainReportsUnreadableFile()
{
    const QString in = Write(QStringLiteral("stuff.json"), "{\"random_seed\" : 26,}");
    const QString out = m_dir->filePath(QStringLiteral("map.png"));
    const Run run = RunKvtool({QStringLiteral("terrain"), in, out});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("'}' excepted but ',' found\n"));
    QVERIFY(!QFile::exists(out));
}

void TestKvtool::packPacksTheChangedFiles()
{
    TTestHttpServer server;
    server.Answer(TTestHttpServer::Ok(R"({"Brondal.exe" : ")" + DemoSha1("Brondal.exe")
                                      + R"(", "data" : {"stuff.json" : ")" + QByteArray(40, '0') + "\"}}"));
    const QString out = m_dir->filePath(QStringLiteral("mod.zip"));
    const Run run = RunKvtoolServing({QStringLiteral("pack"), QStringLiteral("--list"), server.Url().toString(),
                                      QStringLiteral("--game"), QStringLiteral(KV_DEMO_DIR), out});
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> statuses = run.err.split('\n');
    QCOMPARE(statuses.first(), QByteArray("Fájllista letöltése..."));
    QVERIFY(statuses.contains("Vizsgálat: data/stuff.json"));
    QVERIFY(run.err.endsWith("Tömörítés...\nBefejezés\n"));
    const QList<TZipEntry> entries = ReadZipArchive(out);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).Name, QByteArray("data/stuff.json"));
    QCOMPARE(entries.at(0).Content, FileBytes(QStringLiteral(KV_DEMO_DIR "/data/stuff.json")));
    QCOMPARE(entries.at(1).Name, QByteArray("mod.nfo"));
    QVERIFY(entries.at(1).Content.endsWith("     New files: 0\r\n     Modified files: 1\r\n"));
    // The second reader, Info-ZIP's unzip, is a program of the Linux side only.
#ifndef Q_OS_WIN
    QByteArray unzipSays;
    QVERIFY2(UnzipTestPasses(out, &unzipSays), unzipSays.constData());
#endif
}

void TestKvtool::packReportsWhatStoppedIt_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("not found") << TTestHttpServer::Response(404, "Not Found", "")
                               << QByteArray("HTTP Hiba 404 (Not Found)\n");
    QTest::newRow("nothing to pack") << TTestHttpServer::Ok(R"({"Brondal.exe" : ")" + DemoSha1("Brondal.exe")
                                                            + R"(", "data" : {"stuff.json" : ")"
                                                            + DemoSha1("data/stuff.json") + "\"}}")
                                     << QByteArray("Nincs mit becsomagolni.\n");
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
    QCOMPARE(run.out, message);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!QFile::exists(out));
}

void TestKvtool::packStoppedBySignalLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
#ifndef Q_OS_WIN
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
#endif
}

void TestKvtool::packStoppedBySignalLeavesNothing()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no signal to send one process; Ctrl+C goes to a whole console");
#else
    QFETCH(int, signal);
    // Large enough that the archive is still being written when the signal comes.
    QByteArray noise(32 * 1024 * 1024, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    WriteFile(m_dir->filePath(QStringLiteral("game/big.bin")), noise);
    const QDir out(m_dir->filePath(QStringLiteral("out")));
    QVERIFY(out.mkpath(QStringLiteral(".")));
    TTestHttpServer server;
    QProcess process;
    process.start(QStringLiteral(KVTOOL_PATH),
                  {QStringLiteral("pack"), QStringLiteral("--list=") + server.Url().toString(),
                   QStringLiteral("--game=") + m_dir->filePath(QStringLiteral("game")),
                   out.filePath(QStringLiteral("mod.zip"))});
    QTRY_VERIFY_WITH_TIMEOUT(!out.entryList(QDir::Files | QDir::Hidden).isEmpty(), 30000);
    QVERIFY(::kill(static_cast<pid_t>(process.processId()), signal) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 10000);
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(out.entryList(QDir::Files | QDir::Hidden), QStringList());
#endif
}

QTEST_GUILESS_MAIN(TestKvtool)
#include "tst_kvtool.moc"
