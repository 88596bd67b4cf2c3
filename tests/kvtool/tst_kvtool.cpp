// SPDX-License-Identifier: GPL-3.0-or-later
#include "crlflines.h"
#include "gamefolder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run RunKvtool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(KVTOOL_PATH), arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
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
    void formatLeavesBrokenFileAlone();
    void usageErrors_data();
    void usageErrors();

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

void TestKvtool::formatLeavesBrokenFileAlone()
{
    const QString path = Write(QStringLiteral("stuff.json"), "{\"a\":1,}");
    const Run run = RunKvtool({QStringLiteral("format"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("'}' excepted but ',' found\n"));
    QCOMPARE(FileBytes(path), QByteArray("{\"a\":1,}"));
}

void TestKvtool::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no command") << QStringList();
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")};
    QTest::newRow("check without file") << QStringList{QStringLiteral("check")};
    QTest::newRow("check with two files")
        << QStringList{QStringLiteral("check"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("format"), QStringLiteral("a"),
                                                   QStringLiteral("--bogus")};
}

void TestKvtool::usageErrors()
{
    QFETCH(QStringList, arguments);
    const Run run = RunKvtool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith("usage: kvtool"));
}

QTEST_GUILESS_MAIN(TestKvtool)
#include "tst_kvtool.moc"
