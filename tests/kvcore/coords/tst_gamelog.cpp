// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder.h"
#include "jsontestutil.h"
#include "kvcore/coords/coordstore.h"
#include "kvcore/coords/gamelog.h"
#include "kvcore/coords/gamelogfollower.h"
#include "kvcore/json/jsonmembers.h"

#include <QProcess>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The store as lines "name: x y z angleH angleV".
QStringList Entries(TJSONObject &coords)
{
    // A key missing from an entry shows as −1, the default passed to `GetNum`.
    QStringList lines;
    for (int i = 0; i < coords.Count(); ++i) {
        QStringList values;
        for (const char *key : {"x", "y", "z", "angleH", "angleV"})
            values.append(QString::number(GetNum(coords.ValueAt(i), key, -1)));
        lines.append(QString::fromStdString(coords.NameAt(i)->Value) + QStringLiteral(": ")
                     + values.join(QLatin1Char(' ')));
    }
    return lines;
}

} // namespace

// Tests reading coordinate lines from the game log, both at once and by following the log as it
// grows or is replaced, and loading and saving the coordinate store.
class TestGameLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lastCharPos_data();
    void lastCharPos();
    void nextToken_data();
    void nextToken();
    void readsCoordsLines_data();
    void readsCoordsLines();
    void knownNamesAreUpdatedInPlace();
    void badNumberStopsAndKeepsWhatWasRead();
    void missingLogAddsNothing();
    void followerReadsOnlyWhatWasAppended();
    void followerStartsAgainOnANewLog_data();
    void followerStartsAgainOnANewLog();
    void followerReportsABadLineOnce();
    void followerSurvivesALogCutShortWhileRead();
    void longNamesAreCut_data();
    void longNamesAreCut();
    void membersThatAreNoObjectStayAsTheyAre();
    void storeRoundTripsInUtf8();
    void unreadableStoreIsKeptBeforeTheFirstSave();

private:
    // Made anew in `init` and dropped in `cleanup`, so every test gets its own.
    std::unique_ptr<TGameFolder> m_folder;
};

void TestGameLog::init()
{
    m_folder = std::make_unique<TGameFolder>();
}

void TestGameLog::cleanup()
{
    m_folder.reset();
}

void TestGameLog::lastCharPos_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    // The position counts from 1: the last `)` has index 3 from zero, so the result is 4.
    QTest::newRow("last of several") << QByteArray("a)b)c") << 4;
    QTest::newRow("first character") << QByteArray(")abc") << 1;
    // Both an absent character and empty text give −1.
    QTest::newRow("absent") << QByteArray("abc") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestGameLog::lastCharPos()
{
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    QCOMPARE(LastCharPos(')', text.toStdString()), position);
}

void TestGameLog::nextToken_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("rest");
    // Blanks and tabs before the token are skipped. The token stops at the next blank, and the
    // remaining text starts at that blank.
    QTest::newRow("leading delimiters") << QByteArray(" \t x: 1") << QByteArray("x:") << QByteArray(" 1");
    QTest::newRow("to the end") << QByteArray("12.5") << QByteArray("12.5") << QByteArray();
    // Carriage return and line feed count as delimiters too, so only an empty token is left.
    QTest::newRow("only delimiters") << QByteArray(" \r\n") << QByteArray() << QByteArray();
}

void TestGameLog::nextToken()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, rest);
    // `NextToken` moves this view past what it consumes, and the second comparison checks what
    // remains.
    std::string_view remaining(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(QByteArray::fromStdString(NextToken(remaining)), token);
    QCOMPARE(QByteArray(remaining.data(), static_cast<qsizetype>(remaining.size())), rest);
}

void TestGameLog::readsCoordsLines_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("entries");
    // The log is in the ANSI code page, like the game writes it.
    QTest::newRow("plain line, CR LF") << QByteArray("Coords: player (H\xED"
                                                     "d) x: 1.5 y: 2 z: -3 h: 0.25 v: -0.5\r\n")
                                       << QStringList{QStringLiteral("Híd: 1.5 2 -3 0.25 -0.5")};
    // There is no blank after `Coords:`; the bytes of the name are decoded from the code page into
    // `Hídő`.
    QTest::newRow("ANSI name") << QByteArray("Coords:(H\xED"
                                             "d\xF5) a 1 b 2 c 3 d 4 e 5\n")
                               << QStringList{QStringLiteral("Hídő: 1 2 3 4 5")};
    QTest::newRow("no parenthesis: empty name, Coords: is the first label")
        << QByteArray("Coords: 1 x 2 y 3 z 4 h 5 v 6") << QStringList{QStringLiteral(": 1 2 3 4 5")};
    // The name runs from the first `(` to the last `)`, so the inner pair stays in the name.
    QTest::newRow("inner parentheses stay in the name") << QByteArray("Coords: (Kapu (\xE9szaki)) x 1 y 2 z 3 h 4 v 5")
                                                        << QStringList{QStringLiteral("Kapu (északi): 1 2 3 4 5")};
    // The last `)` comes after `y`, so the name is `A) x 1 y`. The pairs `q 2 z 3 h 4 v 5 w 6`
    // then give 2 3 4 5 6.
    QTest::newRow("a ) among the values extends the name")
        << QByteArray("Coords: (A) x 1 y) q 2 z 3 h 4 v 5 w 6") << QStringList{QStringLiteral("A) x 1 y: 2 3 4 5 6")};
    // A line counts only when it starts with `Coords:` in exactly this case at its first
    // character.
    QTest::newRow("wrong case and leading blank are ignored")
        << QByteArray("coords: (a) x 1 y 2 z 3 h 4 v 5\n Coords: (b) x 1 y 2 z 3 h 4 v 5\nother\n") << QStringList{};
    QTest::newRow("values after the fifth are ignored")
        << QByteArray("Coords: (C) x 1 y 2 z 3 h 4 v 5 extra junk") << QStringList{QStringLiteral("C: 1 2 3 4 5")};
}

void TestGameLog::readsCoordsLines()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, entries);
    // The relative name `log.txt` is the same file that the reader opens below.
    WriteFile(QStringLiteral("log.txt"), log);
    TJSONObject coords(nullptr);
    ReadGameLog(coords, QStringLiteral("log.txt"));
    QCOMPARE(Entries(coords), entries);
}

void TestGameLog::knownNamesAreUpdatedInPlace()
{
    TJSONObject coords(nullptr);
    WriteFile(QStringLiteral("log.txt"), "Coords: (A) x 1 y 1 z 1 h 1 v 1\nCoords: (B) x 2 y 2 z 2 h 2 v 2\n");
    ReadGameLog(coords, QStringLiteral("log.txt"));
    WriteFile(QStringLiteral("log.txt"), "Coords: (A) x 9 y 9 z 9 h 9 v 9\n");
    // The second log names only A. Its values change where it already stands, and B keeps what the
    // first read gave it.
    ReadGameLog(coords, QStringLiteral("log.txt"));
    QCOMPARE(Entries(coords), (QStringList{QStringLiteral("A: 9 9 9 9 9"), QStringLiteral("B: 2 2 2 2 2")}));
}

void TestGameLog::badNumberStopsAndKeepsWhatWasRead()
{
    TJSONObject coords(nullptr);
    WriteFile(QStringLiteral("log.txt"), "Coords: (A) x 1 y 2 z 3 h 4 v 5\n"
                                         "Coords: (B) x 7 y oops z 3 h 4 v 5\n"
                                         "Coords: (C) x 1 y 2 z 3 h 4 v 5\n");
    try {
        ReadGameLog(coords, QStringLiteral("log.txt"));
        QFAIL("a bad number was read");
    } catch (const EConvertError &error) {
        // The message quotes the text that failed to convert.
        QCOMPARE(QByteArray(error.what()), QByteArray("\"oops\" is an invalid float"));
    }
    // A and B are in the store; C, after the bad line, is never reached.
    QCOMPARE(coords.Count(), 2);
    QCOMPARE(GetNum(coords.ValueAt(1), "x", 0), 7.0);
    // B holds only x, the value read before `oops`: values are stored one by one as each is read.
    QCOMPARE(coords.ValueAt(1) != nullptr && JSONCast<TJSONObject>(coords.ValueAt(1))->Count() == 1, true);

    // A short line runs out of tokens: the empty token is no number either.
    TJSONObject shortLine(nullptr);
    WriteFile(QStringLiteral("log.txt"), "Coords: (S) x 1 y 2");
    // After `y 2` the tokens run out, and the empty token fails to convert.
    QVERIFY_THROWS_EXCEPTION(EConvertError, ReadGameLog(shortLine, QStringLiteral("log.txt")));
}

void TestGameLog::missingLogAddsNothing()
{
    TJSONObject coords(nullptr);
    // A missing log adds nothing and raises no error.
    ReadGameLog(coords, QStringLiteral("log.txt"));
    QCOMPARE(coords.Count(), 0);
}

void TestGameLog::followerReadsOnlyWhatWasAppended()
{
    const QString log = QStringLiteral("log.txt");
    TJSONObject coords(nullptr);
    TGameLogFollower follower(log);
    // Returns false while there is no log to read.
    QVERIFY(!follower.ReadAppended(coords)); // no log yet
    // The game's other lines keep A's line well before where the reading stops.
    WriteFile(log, "Coords: (A) x 1 y 1 z 1 h 1 v 1\n" + QByteArray(1000, '-') + "\n");
    follower.ReadAll(coords);
    // Nothing has been added since `ReadAll`, so there is nothing new.
    QVERIFY(!follower.ReadAppended(coords));

    // A line still being written waits for its end.
    AppendFile(log, "Coords: (B) x 2 y 2 z 2 h 2 v 2\r\nCoords: (C) x 3 y");
    // True because B's line was read. C's line has no line end yet, so it is left for a later
    // call.
    QVERIFY(follower.ReadAppended(coords));
    QCOMPARE(Entries(coords), (QStringList{QStringLiteral("A: 1 1 1 1 1"), QStringLiteral("B: 2 2 2 2 2")}));
    AppendFile(log, " 3 z 3 h 3 v 3\n");
    // Once the rest of C's line arrives, C is read.
    QVERIFY(follower.ReadAppended(coords));
    QCOMPARE(Entries(coords).last(), QStringLiteral("C: 3 3 3 3 3"));

    // What was read is not read again: A's line, changed in place behind the
    // follower's back, stays as first read, while a new line for A counts.
    QByteArray bytes = FileBytes(log);
    // `1` and `7` have the same length, so the file keeps its size and nothing lies past where the
    // follower stopped.
    bytes.replace("(A) x 1", "(A) x 7");
    WriteFile(log, bytes);
    // Nothing new is reported, and A keeps its first values.
    QVERIFY(!follower.ReadAppended(coords));
    QCOMPARE(Entries(coords).first(), QStringLiteral("A: 1 1 1 1 1"));
    AppendFile(log, "Coords: (A) x 4 y 4 z 4 h 4 v 4\n");
    QVERIFY(follower.ReadAppended(coords));
    // The new line for A updates the entry in place, so A stays first, ahead of B and C.
    QCOMPARE(Entries(coords), (QStringList{QStringLiteral("A: 4 4 4 4 4"), QStringLiteral("B: 2 2 2 2 2"),
                                           QStringLiteral("C: 3 3 3 3 3")}));
}

void TestGameLog::followerStartsAgainOnANewLog_data()
{
    QTest::addColumn<QByteArray>("oldLog");
    QTest::addColumn<QByteArray>("newLog");
    QTest::addColumn<bool>("renamedOver"); // else written over in place

    const QByteArray twoLines = "Coords: (A) x 1 y 1 z 1 h 1 v 1\nCoords: (B) x 2 y 2 z 2 h 2 v 2\n";
    const QByteArray newLine = "Coords: (N) x 5 y 5 z 5 h 5 v 5\n";
    // The new log is shorter than what was already read.
    QTest::newRow("shorter") << twoLines << newLine << false;
    // The new log is longer than the old one and begins with other lines.
    QTest::newRow("longer, other lines") << twoLines
                                         << newLine
                                                + "Coords: (Long name for a longer log) x 6 y 6 z 6 h 6 v 6\n"
                                                  "Coords: (A) x 9 y 9 z 9 h 9 v 9\n"
                                         << false;
    // The same banner, and as long as the old log: only the file tells them apart.
    const QByteArray banner(600, '-');
    // The new log is 32 + 568 + 1 = 601 bytes, the same size as the 600-dash banner plus its line
    // end, and it ends in the same dashes.
    QTest::newRow("renamed over, as long, the same end") << banner + "\n"
                                                         << newLine + banner.mid(newLine.size()) + "\n"
                                                         << true;
}

void TestGameLog::followerStartsAgainOnANewLog()
{
    QFETCH(QByteArray, oldLog);
    QFETCH(QByteArray, newLog);
    QFETCH(bool, renamedOver);
    const QString log = QStringLiteral("log.txt");
    TJSONObject coords(nullptr);
    TGameLogFollower follower(log);
    WriteFile(log, oldLog);
    follower.ReadAll(coords);
    // The number of entries read from the old log, so N must be the next entry.
    const int known = coords.Count();
    const QString written = renamedOver ? QStringLiteral("new log.txt") : log;
    WriteFile(written, newLog);
    if (renamedOver) {
        // Windows's C library does not rename over a file; this renames over it everywhere.
        std::error_code error;
        // The `error_code` overload reports failure through `error` instead of throwing.
        std::filesystem::rename(written.toStdString(), log.toStdString(), error);
        QVERIFY2(!error, error.message().c_str());
    }
    // The follower notices the new log and reads it from its start.
    QVERIFY(follower.ReadAppended(coords));
    QCOMPARE(Entries(coords).at(known), QStringLiteral("N: 5 5 5 5 5"));
    // After the new log has been read, a further call finds nothing more.
    QVERIFY(!follower.ReadAppended(coords));
}

void TestGameLog::followerReportsABadLineOnce()
{
    const QString log = QStringLiteral("log.txt");
    TJSONObject coords(nullptr);
    TGameLogFollower follower(log);
    // There is no log yet, so the follower starts from an empty file.
    follower.ReadAll(coords);
    WriteFile(log, "Coords: (A) x 1 y oops z 1 h 1 v 1\n");
    // The bad line throws once.
    QVERIFY_THROWS_EXCEPTION(EConvertError, follower.ReadAppended(coords));
    // The line that failed counts as read, so the next call neither throws again nor reports
    // anything new.
    QVERIFY(!follower.ReadAppended(coords));
    AppendFile(log, "Coords: (B) x 2 y 2 z 2 h 2 v 2\n");
    // Lines after the bad one are still read.
    QVERIFY(follower.ReadAppended(coords));
    QCOMPARE(Entries(coords).last(), QStringLiteral("B: 2 2 2 2 2"));
}

// The game cuts its log short when it starts again, at any moment: a read
// in progress then meets the file's new end. Run in a program of its own, as
// a fault here ends the process.
void TestGameLog::followerSurvivesALogCutShortWhileRead()
{
#ifndef SHRINKING_LOG_READER_PATH
    QSKIP("the log is cut short with POSIX calls");
#else
    QProcess reader;
    reader.start(QStringLiteral(SHRINKING_LOG_READER_PATH), {QStringLiteral("log.txt")});
    // Waits up to 120 seconds. A reader that faults ends with a crash exit rather than a normal
    // one, and its error output becomes the failure message.
    QVERIFY(reader.waitForFinished(120000));
    QVERIFY2(reader.exitStatus() == QProcess::NormalExit, reader.readAllStandardError().constData());
    QCOMPARE(reader.exitCode(), 0);
#endif
}

void TestGameLog::longNamesAreCut_data()
{
    QTest::addColumn<QByteArray>("name"); // in the log, in the ANSI code page
    QTest::addColumn<QString>("kept");

    // The expected name when it is cut: `MaxCoordNameLength` characters of `n`, which the row
    // names put at 1000.
    const QString thousand = QString(int(MaxCoordNameLength), QLatin1Char('n'));
    QTest::newRow("1000 characters") << QByteArray(int(MaxCoordNameLength), 'n') << thousand;
    QTest::newRow("1001 characters") << QByteArray(int(MaxCoordNameLength) + 1, 'n') << thousand;
    // Two bytes each in UTF-8: cut on a character's boundary.
    QTest::newRow("letters beyond ASCII") << QByteArray(5000, '\xE9') << QString(int(MaxCoordNameLength), QChar(0xE9));
    // A name of 6 × 2^20 bytes, too long to be read in one piece, is still cut to the same length.
    QTest::newRow("megabytes") << QByteArray(6 << 20, 'n') << thousand;
}

void TestGameLog::longNamesAreCut()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, kept);
    WriteFile(QStringLiteral("log.txt"),
              "Coords: (" + name + ") x 1 y 2 z 3 h 4 v 5\nCoords: (B) x 1 y 1 z 1 h 1 v 1\n");
    TJSONObject coords(nullptr);
    TGameLogFollower follower(QStringLiteral("log.txt"));
    follower.ReadAll(coords);
    QCOMPARE(Entries(coords), (QStringList{kept + QStringLiteral(": 1 2 3 4 5"), QStringLiteral("B: 1 1 1 1 1")}));
    // Reports a cut only when the name has more bytes than the limit.
    QCOMPARE(follower.NameWasCut(), name.size() > qsizetype(MaxCoordNameLength));
}

// Another program's member, or an older form: the store keeps it, the log
// does not touch it, and the rest of the store is read and updated.
void TestGameLog::membersThatAreNoObjectStayAsTheyAre()
{
    // `num` is a number and `list` is an array; only `A` is an object.
    WriteFile(TCoordStore::FileName, "{\"num\" : 5, \"A\" : {\"x\" : 1}, \"list\" : [1]}");
    TCoordStore store;
    // Load reports no error; the members that are not objects are listed separately, in file
    // order.
    QVERIFY(!store.Load());
    QCOMPARE(store.UnreadableNames(), (std::vector<std::string>{"num", "list"}));
    WriteFile(QStringLiteral("log.txt"), "Coords: (num) x 1 y 1 z 1 h 1 v 1\nCoords: (A) x 2 y 2 z 2 h 2 v 2\n"
                                         "Coords: (list) x 3 y 3 z 3 h 3 v 3\nCoords: (B) x 4 y 4 z 4 h 4 v 4\n");
    // The log's lines for `num` and `list` leave those members untouched. A is updated and B is
    // added at the end.
    ReadGameLog(store.Coords, QStringLiteral("log.txt"));
    store.Save();
    // Saved with tabs and CR LF line ends. `num` and `list` stay where they were and keep their
    // values.
    QCOMPARE(FileBytes(TCoordStore::FileName), CrLfLines({"{",
                                                          "\t\"num\" : 5,",
                                                          "\t\"A\" : {",
                                                          "\t\t\"x\" : 2,",
                                                          "\t\t\"y\" : 2,",
                                                          "\t\t\"z\" : 2,",
                                                          "\t\t\"angleH\" : 2,",
                                                          "\t\t\"angleV\" : 2",
                                                          "\t},",
                                                          "\t\"list\" : [",
                                                          "\t\t1",
                                                          "\t],",
                                                          "\t\"B\" : {",
                                                          "\t\t\"x\" : 4,",
                                                          "\t\t\"y\" : 4,",
                                                          "\t\t\"z\" : 4,",
                                                          "\t\t\"angleH\" : 4,",
                                                          "\t\t\"angleV\" : 4",
                                                          "\t}",
                                                          "}"}));
}

void TestGameLog::storeRoundTripsInUtf8()
{
    {
        TCoordStore store;
        QVERIFY(!store.Load());
        // Passing `true` to `GetObj` creates the member when it is missing.
        SetNum(GetObj(&store.Coords, "Hídfő", true), "x", 1.5);
        store.Save();
    }
    // The name is stored as UTF-8 bytes, not in the log's code page.
    QVERIFY(FileBytes(TCoordStore::FileName)
                .contains("H\xC3\xAD"
                          "df\xC5\x91"));
    // A second store reads the file back and finds the same name and value.
    TCoordStore again;
    QVERIFY(!again.Load());
    QCOMPARE(GetNum(GetObj(&again.Coords, "Hídfő", false), "x", 0), 1.5);
}

void TestGameLog::unreadableStoreIsKeptBeforeTheFirstSave()
{
    // The JSON is cut off after its first member.
    WriteFile(TCoordStore::FileName, "{\"A\" : {\"x\" : 1},");
    TCoordStore store;
    // `Load` returns the error text, and the store stays empty.
    const auto error = store.Load();
    QVERIFY(error);
    QCOMPARE(*error, std::string("Read beyond end of stream"));
    QCOMPARE(store.Coords.Count(), 0);
    // The first save keeps the unreadable original as a backup and then writes the empty store as
    // an object with CR LF.
    store.Save();
    QCOMPARE(FileBytes(TCoordStore::UnreadableBackupFileName), QByteArray("{\"A\" : {\"x\" : 1},"));
    QCOMPARE(FileBytes(TCoordStore::FileName), QByteArray("{\r\n}"));
}

QTEST_GUILESS_MAIN(TestGameLog)
#include "tst_gamelog.moc"
