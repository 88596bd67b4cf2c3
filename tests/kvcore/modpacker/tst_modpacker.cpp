// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/kvdocument.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/modpacker/filedigest.h"
#include "kvcore/modpacker/modinfo.h"
#include "kvcore/modpacker/modpacker.h"

#include "crlflines.h"
#include "gamefolder.h"
#include "testhttpserver.h"
#include "unprivilegedfs.h"
#include "ziparchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These are the events TRecordedHandOvers records. Downloading stands for the first status
// whatever address it names; the others are recorded exactly as the packer hands them over.
const QString Downloading = QStringLiteral("status: Fájllista letöltése...");
const QString Compressing = QStringLiteral("status: Tömörítés...");
const QString Finishing = QStringLiteral("status: Befejezés");
const QString Closing = QStringLiteral("close");
// Prefix of the per-entry statuses, one for each file or folder the scan meets. Scanned and
// WithoutScanning split the events on it.
const QString ScanningPrefix = QStringLiteral("status: Vizsgálat: ");

// The hand-overs of a run in their order: "status: …", "error: …", "close".
class TRecordedHandOvers : public TModPackerHandOvers
{
public:
    void SetStatus(const QString &text) override
    {
        // The first status names the address it asks, which differs from run to run.
        static const QString asking = QStringLiteral("Fájllista letöltése... (");
        // A status of the form "prefix (address)" stores the text between the parentheses, for
        // example the server URL. The address then stays stored for the rest of the run.
        if (text.startsWith(asking) && text.endsWith(u')'))
            AskedAddress = text.mid(asking.size()).chopped(1);
        // Only the first status, when it named an address, is recorded as Downloading. A status
        // with no address, or any status after the first event, is kept verbatim with its "status:
        // " prefix.
        Events.append(AskedAddress.isEmpty() || Events.size() > 0 ? QStringLiteral("status: ") + text : Downloading);
        // OnStatus runs after the event is recorded, so a status whose callback throws or deletes
        // a file still appears in Events.
        if (OnStatus)
            OnStatus(text);
    }
    // Errors and the close are recorded in order alongside the statuses, so a run's whole sequence
    // can be compared as one list.
    void ShowError(const QString &text) override { Events.append(QStringLiteral("error: ") + text); }
    void Close() override { Events.append(Closing); }

    // The paths of the "Vizsgálat: " statuses, in their order.
    QStringList Scanned() const
    {
        // Keeps the order of the statuses, which CheckArchive compares with the order of the
        // archive's entries.
        QStringList paths;
        for (const QString &event : Events) {
            if (event.startsWith(ScanningPrefix))
                paths.append(event.mid(ScanningPrefix.size()));
        }
        return paths;
    }

    QStringList WithoutScanning() const
    {
        // Drops the per-entry statuses, whose number depends on the folder. What is left is the
        // run's fixed sequence, such as Downloading, Compressing, the result, Finishing and
        // Closing.
        QStringList events;
        for (const QString &event : Events) {
            if (!event.startsWith(ScanningPrefix))
                events.append(event);
        }
        return events;
    }

    // Every hand-over as text, in the order the run made them.
    QStringList Events;
    // Stays empty until a status names an address.
    QString AskedAddress;
    // Runs during a status hand-over, while the run waits for it.
    std::function<void(const QString &)> OnStatus;
};

// The game folder of most tests: what the packer takes, and what it skips at
// the top and deeper down.
const QStringList GameFiles = {
    QStringLiteral("data/stuff.json"),
    QStringLiteral("data/Changed.DAT"),
    QStringLiteral("Brondal.exe"),
    QStringLiteral("log.txt"),
    QStringLiteral("karvelin.exe"),
    QStringLiteral("mod.nfo"),
    QStringLiteral("Thumbs.db"),
    QStringLiteral("KVData/coords.json"),
    QStringLiteral("mp3/song.mp3"),
    QStringLiteral("screenshots/shot.png"),
    QStringLiteral("sub/log.txt"),
    QStringLiteral("sub/karvelin.exe"),
    QStringLiteral("sub/mod.nfo"),
    QStringLiteral("sub/thumbs.db"),
    QStringLiteral("sub/kvdata/deep.txt"),
    QStringLiteral("music/track.ogg"),
    QStringLiteral("ház.txt"),
};

// The nine files packed when the list is empty, sorted as CheckArchive needs. Compared with
// GameFiles, log.txt, karvelin.exe, mod.nfo and the KVData, mp3 and screenshots folders are
// skipped only at the top, so their copies under sub are packed. Thumbs.db is skipped at any
// depth, including sub/thumbs.db.
const QStringList PackedWithEmptyList = {
    QStringLiteral("Brondal.exe"),         QStringLiteral("data/Changed.DAT"),
    QStringLiteral("data/stuff.json"),     QStringLiteral("ház.txt"),
    QStringLiteral("music/track.ogg"),     QStringLiteral("sub/karvelin.exe"),
    QStringLiteral("sub/kvdata/deep.txt"), QStringLiteral("sub/log.txt"),
    QStringLiteral("sub/mod.nfo"),
};

// A list that describes every file the packer would take with its digest.
// In list texts "$path$" stands for the digest of that game file and "%path%"
// for the same in upper case.
const QByteArray CompleteList =
    R"({"data":{"stuff.json":"$data/stuff.json$","Changed.DAT":"$data/Changed.DAT$"},"Brondal.exe":"$Brondal.exe$",)"
    R"("sub":{"log.txt":"$sub/log.txt$","karvelin.exe":"$sub/karvelin.exe$","mod.nfo":"$sub/mod.nfo$",)"
    R"("kvdata":{"deep.txt":"$sub/kvdata/deep.txt$"}},"music":{"track.ogg":"$music/track.ogg$"},)"
    "\"h\xC3\xA1z.txt\":\"$h\xC3\xA1z.txt$\"}";

// Forty hex zeros shaped like a digest. Put in place of a file's digest, it makes that file count
// as modified, as in the mixed row.
const QByteArray ZeroDigest = "0000000000000000000000000000000000000000";

QByteArray Replaced(QByteArray text, const QByteArray &before, const QByteArray &after)
{
    // An edit that finds nothing to replace aborts the whole program, so a row can never silently
    // test the unedited list. Every occurrence of before is replaced.
    if (!text.contains(before))
        qFatal("the list has no %s", before.constData());
    return text.replace(before, after);
}

QByteArray FileContent(const QString &path)
{
    // Each file's content names its own path, so CheckArchive can tell from an entry's bytes which
    // file it holds.
    return "content of " + path.toUtf8() + "\n";
}

// Bytes that deflate cannot shrink.
QByteArray Noise(qsizetype size)
{
    QByteArray noise(size, '\0');
    // A fixed start state gives the same bytes on every run. Each byte is the top eight bits of a
    // 32-bit state that is updated by one multiply and one add.
    quint32 state = 12345;
    for (char &c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return noise;
}

} // namespace

class TestModPacker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void packsNewAndModifiedFiles_data();
    void packsNewAndModifiedFiles();
    void statusesNameEveryEntry();
    void firstStatusShowsNoPassword();
    void modInfoText();
    void fileDigest();
    void fetchFailures_data();
    void fetchFailures();
    void nothingToPack_data();
    void nothingToPack();
    void listReadsAsUtf8WhileTheDataFileIsLoadedAndSaved();
    void writeFailures_data();
    void writeFailures();
    void unreadableFolderFailsTheRun();
    void symbolicLinks_data();
    void symbolicLinks();
    void namesThatAreSkipped_data();
    void namesThatAreSkipped();
    void namesThatAreNotUtf8AreSkippedAndNamed();
    void programFilesAreLeftOutAndNamed_data();
    void programFilesAreLeftOutAndNamed();
    void namesDifferingOnlyInCaseFailTheRun_data();
    void namesDifferingOnlyInCaseFailTheRun();
    void listSizeLimit_data();
    void listSizeLimit();
    void outOfMemoryIsOneFailure();
    void entriesAreStoredWhenDeflateDoesNotShrinkThem_data();
    void entriesAreStoredWhenDeflateDoesNotShrinkThem();
    void earlierArchiveIsPackedAndReplaced();
    void archiveIsReplacedAsEverySavedFile_data();
    void archiveIsReplacedAsEverySavedFile();

private:
    // Game() with no argument ends in a slash, which symbolicLinks chops off before putting the
    // game folder into a link target.
    QString Game(const QString &path = {}) const { return m_dir->filePath(QStringLiteral("game/") + path); }
    // The archive goes into out, beside the game folder, so OutFolder can show every file a run
    // leaves behind there.
    QString Archive() const { return m_dir->filePath(QStringLiteral("out/mod.zip")); }
    // The message that ends a run that packed.
    QString Packed(int newCount, int modifiedCount, int skippedCount) const
    {
        // The text of the error hand-over that reports a packed archive. skippedCount counts only
        // files that were named as skipped.
        return QStringLiteral("error: A mod elkészült: „%1” – %2 új és %3 módosított fájl, %4 kihagyva.")
            .arg(Archive())
            .arg(newCount)
            .arg(modifiedCount)
            .arg(skippedCount);
    }
    QByteArray WithDigests(const QByteArray &list) const;
    bool Run(TRecordedHandOvers &handOvers, const QByteArray &list, TDownloadLimits limits = {});
    void CheckArchive(const QStringList &packed, const TRecordedHandOvers &handOvers, int newCount, int modifiedCount);
    QStringList OutFolder() const;

    // The temporary folder holds game, out and the link targets. cleanup removes it after the
    // server.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TTestHttpServer> m_server;
};

void TestModPacker::init()
{
    // Each test function gets a fresh folder tree holding every file of GameFiles, each with
    // FileContent of its path, and a new server.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("out"))));
    for (const QString &file : GameFiles)
        WriteFile(Game(file), FileContent(file));
    m_server = std::make_unique<TTestHttpServer>();
}

void TestModPacker::cleanup()
{
    m_server.reset();
    m_dir.reset();
}

QByteArray TestModPacker::WithDigests(const QByteArray &list) const
{
    QString text = QString::fromUtf8(list);
    // Matches "$path$" or "%path%". The back reference makes both ends use the same sign, and the
    // path may hold no "$", "%" or quote, so a match never runs across a digest or JSON
    // punctuation.
    const QRegularExpression placeholder(QStringLiteral(R"(([$%])([^$%"]+)\1)"));
    QRegularExpressionMatch match;
    // Each pass searches from the start again, because a replacement shifts later offsets. The
    // loop ends because a digest holds only hex digits and so brings in no new "$" or "%".
    while ((match = placeholder.match(text)).hasMatch()) {
        // The digest is the SHA-1 of the game file's bytes at this moment, in lowercase hex,
        // upper-cased for a "%" placeholder. For example, "$Brondal.exe$" becomes the 40-digit
        // digest of "content of Brondal.exe\n".
        const QByteArray digest =
            QCryptographicHash::hash(FileBytes(Game(match.captured(2))), QCryptographicHash::Sha1).toHex();
        text.replace(match.capturedStart(), match.capturedLength(),
                     QString::fromLatin1(match.captured(1) == QStringLiteral("%") ? digest.toUpper() : digest));
    }
    return text.toUtf8();
}

bool TestModPacker::Run(TRecordedHandOvers &handOvers, const QByteArray &list, TDownloadLimits limits)
{
    // Digests are taken here, when Run starts, so files the test wrote before Run are described by
    // their current content.
    m_server->Answer(TTestHttpServer::Ok(WithDigests(list)));
    // Uses the default limits unless a test passes its own. The result is whether an archive was
    // written.
    return TModPacker(handOvers, Archive(), m_server->Url(), Game(), limits).Run();
}

QStringList TestModPacker::OutFolder() const
{
    // Hidden and system entries are listed too, so a temporary file or a FIFO left beside the
    // archive shows up.
    return QDir(m_dir->filePath(QStringLiteral("out")))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void TestModPacker::CheckArchive(const QStringList &packed, const TRecordedHandOvers &handOvers, int newCount,
                                 int modifiedCount)
{
    const QList<TZipEntry> entries = ReadZipArchive(Archive());
    // The last entry must be mod.nfo with the run's counts. Every other entry must hold
    // FileContent of its own name, so a packed file with changed bytes fails here.
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.constLast().Name, QByteArray("mod.nfo"));
    QCOMPARE(entries.constLast().Content, QByteArray::fromStdString(ModInfoText(newCount, modifiedCount)));
    QStringList names;
    // i + 1 < size stops before the last entry, mod.nfo, which was already checked.
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
        const QString name = QString::fromUtf8(entries.at(i).Name);
        names.append(name);
        QCOMPARE(entries.at(i).Content, FileContent(name));
    }
    // The archive follows the scan: the order of the listing, depth first.
    QStringList scannedOrder;
    // Scanned is filtered down to the packed paths, so skipped entries and folders take no part in
    // the order check.
    for (const QString &path : handOvers.Scanned()) {
        if (packed.contains(path))
            scannedOrder.append(path);
    }
    QCOMPARE(names, scannedOrder);
    // packed must already be sorted, because the sorted names are compared with it exactly as
    // given.
    names.sort();
    QCOMPARE(names, packed);
    QByteArray unzipSays;
    // The unzip program must also read the archive, not only the code that wrote it. Its output is
    // printed if it fails.
    QVERIFY2(UnzipTestPasses(Archive(), &unzipSays), unzipSays.constData());
    // Only mod.zip may remain in out, with no temporary or partial file.
    QCOMPARE(OutFolder(), QStringList{QStringLiteral("mod.zip")});
}

void TestModPacker::packsNewAndModifiedFiles_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("packed");
    QTest::addColumn<int>("newCount");
    QTest::addColumn<int>("modifiedCount");

    // With an empty list, each of the nine packable files is new.
    QTest::newRow("empty list: all is new") << QByteArray("{}") << PackedWithEmptyList << 9 << 0;
    // stuff.json and sub/LOG.TXT match their digests and stay out. changed.dat has the zero digest
    // and BRONDAL.EXE an upper-case one: two modified. music and kvdata are strings where folders
    // belong and ház.txt is an object, so their files are new. With sub/karvelin.exe and
    // sub/mod.nfo, which the list lacks, that makes five new. The top karvelin.exe is skipped even
    // though it is listed.
    QTest::newRow("mixed") << QByteArray(R"({"data":{"stuff.json":"$data/stuff.json$","changed.dat":")" + ZeroDigest
                                         + R"("},"BRONDAL.EXE":"%Brondal.exe%","sub":{"LOG.TXT":"$sub/log.txt$",)"
                                           R"("kvdata":"$sub/kvdata/deep.txt$"},"music":"$music/track.ogg$",)"
                                           "\"h\xC3\xA1z.txt\":{},\"karvelin.exe\":\"$karvelin.exe$\"}")
                           << QStringList{QStringLiteral("Brondal.exe"),      QStringLiteral("data/Changed.DAT"),
                                          QStringLiteral("ház.txt"),          QStringLiteral("music/track.ogg"),
                                          QStringLiteral("sub/karvelin.exe"), QStringLiteral("sub/kvdata/deep.txt"),
                                          QStringLiteral("sub/mod.nfo")}
                           << 5 << 2;
    // Digest comparison is case-exact: the upper-case form of the right digest still makes
    // Brondal.exe modified.
    QTest::newRow("upper-case digest is modified") << Replaced(CompleteList, "$Brondal.exe$", "%Brondal.exe%")
                                                   << QStringList{QStringLiteral("Brondal.exe")} << 0 << 1;
    // DATA and Stuff.JSON still find their files, so stuff.json stays out. The BRONDAL.exe key
    // finds Brondal.exe, and its zero digest makes it modified.
    QTest::newRow("keys in another ASCII case match")
        << Replaced(Replaced(Replaced(CompleteList, "\"data\"", "\"DATA\""), "\"stuff.json\"", "\"Stuff.JSON\""),
                    "\"Brondal.exe\":\"$Brondal.exe$\"", "\"BRONDAL.exe\":\"" + ZeroDigest + "\"")
        << QStringList{QStringLiteral("Brondal.exe")} << 0 << 1;
    // The key differs from the file's name in a letter beyond ASCII, which is not folded. The key
    // matches nothing, so the file is new.
    QTest::newRow("only ASCII letters are folded")
        << Replaced(CompleteList, "\"h\xC3\xA1z.txt\":", "\"H\xC3\x81Z.txt\":")
        << QStringList{QStringLiteral("ház.txt")} << 1 << 0;
    // The zero-digest "brondal.exe" comes first and decides, so Brondal.exe is modified even
    // though the later key carries the right digest.
    QTest::newRow("the first of equal keys wins")
        << Replaced(CompleteList, "\"Brondal.exe\"", "\"brondal.exe\":\"" + ZeroDigest + "\",\"Brondal.exe\"")
        << QStringList{QStringLiteral("Brondal.exe")} << 0 << 1;
    // A folder's shape where a file is expected gives no digest, so the file is new.
    QTest::newRow("a file described by an object is new")
        << Replaced(CompleteList, "\"$Brondal.exe$\"", "{}") << QStringList{QStringLiteral("Brondal.exe")} << 1 << 0;
    // A number gives no digest either, just as if the member were missing.
    QTest::newRow("a member of another type is absent")
        << Replaced(CompleteList, "\"$Brondal.exe$\"", "12") << QStringList{QStringLiteral("Brondal.exe")} << 1 << 0;
    // A string where a folder belongs describes none of its files, so track.ogg is new.
    QTest::newRow("a folder described by a string has new files")
        << Replaced(CompleteList, "{\"track.ogg\":\"$music/track.ogg$\"}", "\"$music/track.ogg$\"")
        << QStringList{QStringLiteral("music/track.ogg")} << 1 << 0;
}

void TestModPacker::packsNewAndModifiedFiles()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, packed);
    QFETCH(int, newCount);
    QFETCH(int, modifiedCount);
    TRecordedHandOvers handOvers;
    QVERIFY(Run(handOvers, list));
    // Once the per-entry statuses are removed, a packing run has this sequence. The result, with
    // no skipped files, comes before Finishing.
    QCOMPARE(handOvers.WithoutScanning(),
             (QStringList{Downloading, Compressing, Packed(newCount, modifiedCount, 0), Finishing, Closing}));
    CheckArchive(packed, handOvers, newCount, modifiedCount);
}

void TestModPacker::statusesNameEveryEntry()
{
    TRecordedHandOvers handOvers;
    QVERIFY(Run(handOvers, "{}"));
    // The first event stands for the status that named the address, and AskedAddress must be the
    // server URL itself.
    QCOMPARE(handOvers.Events.first(), Downloading);
    QCOMPARE(handOvers.AskedAddress, m_server->Url().toString());
    QStringList scanned = handOvers.Scanned();
    scanned.sort();
    // Skipped files and folders too, but nothing inside a skipped folder.
    QStringList expected = {
        QStringLiteral("Brondal.exe"),
        QStringLiteral("KVData"),
        QStringLiteral("Thumbs.db"),
        QStringLiteral("data"),
        QStringLiteral("data/Changed.DAT"),
        QStringLiteral("data/stuff.json"),
        QStringLiteral("ház.txt"),
        QStringLiteral("karvelin.exe"),
        QStringLiteral("log.txt"),
        QStringLiteral("mod.nfo"),
        QStringLiteral("mp3"),
        QStringLiteral("music"),
        QStringLiteral("music/track.ogg"),
        QStringLiteral("screenshots"),
        QStringLiteral("sub"),
        QStringLiteral("sub/karvelin.exe"),
        QStringLiteral("sub/kvdata"),
        QStringLiteral("sub/kvdata/deep.txt"),
        QStringLiteral("sub/log.txt"),
        QStringLiteral("sub/mod.nfo"),
        QStringLiteral("sub/thumbs.db"),
    };
    expected.sort();
    QCOMPARE(scanned, expected);
    // The run makes exactly one request, for /karvelin.json over HTTP/1.x. The minor version is
    // not checked.
    QCOMPARE(m_server->Requests().size(), 1);
    QVERIFY2(m_server->Requests().first().startsWith("GET /karvelin.json HTTP/1."), m_server->Requests().first());
}

void TestModPacker::modInfoText()
{
    const QByteArray text = QByteArray::fromStdString(ModInfoText(3, 2));
    // The text ends with CRLF. After dropping that and splitting on "\n", ten lines end in "\r"
    // and the eleventh, the last, ends with nothing.
    QVERIFY(text.endsWith("\r\n"));
    const QList<QByteArray> lines = text.chopped(2).split('\n');
    QCOMPARE(lines.size(), 11);
    for (const QByteArray &line : lines.first(10))
        QVERIFY2(line.endsWith('\r'), line.constData());
    QCOMPARE(lines.at(0), QByteArray("\r"));
    QCOMPARE(lines.at(1), QByteArray(" Packed with\r"));
    for (const QByteArray &line : lines.mid(2, 4)) {
        QVERIFY2(line.size() > 30 && line.size() < 60, line.constData());
        QVERIFY2(std::all_of(line.begin(), line.end(), [](char c) { return c >= '\r' && c < 0x7F; }), line.constData());
    }
    QVERIFY2(lines.at(5).endsWith("v" KV_PROJECT_VERSION " (" KV_TARGET_SYSTEM ")\r"), lines.at(5).constData());
    QCOMPARE(lines.at(6), QByteArray("\r"));
    QCOMPARE(lines.at(7), QByteArray(" == Info ==================================\r"));
    QCOMPARE(lines.at(8), QByteArray("\r"));
    // The counts passed to ModInfoText, 3 and 2, appear on the last two lines.
    QCOMPARE(lines.at(9), QByteArray("     New files: 3\r"));
    QCOMPARE(lines.at(10), QByteArray("     Modified files: 2"));
}

void TestModPacker::fileDigest()
{
    WriteFile(Game(QStringLiteral("abc.txt")), "abc");
    WriteFile(Game(QStringLiteral("empty.txt")), "");
    const std::filesystem::path folder(Game().toStdU16String());
    // The digest is lowercase 40-digit hex, and an empty file has a digest of its own. A missing
    // file gives an empty optional rather than a digest or an exception.
    QCOMPARE(FileSha1(folder / "abc.txt"), std::optional<std::string>("a9993e364706816aba3e25717850c26c9cd0d89d"));
    QCOMPARE(FileSha1(folder / "empty.txt"), std::optional<std::string>("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    QCOMPARE(FileSha1(folder / "missing.txt"), std::optional<std::string>());
}

void TestModPacker::fetchFailures_data()
{
    QTest::addColumn<QByteArray>("response"); // empty: see below; the head of an endless answer
    QTest::addColumn<QString>("server");      // "answer", "close", "hold", "none", "endless" or "drip"
    QTest::addColumn<QString>("message");

    const QString answer = QStringLiteral("answer");
    const QString endless = QStringLiteral("endless");
    // Every status other than 200 fails with its code and reason, including 2xx and 3xx ones. The
    // 302's Location is not followed.
    QTest::newRow("404") << TTestHttpServer::Response(404, "Not Found", "<html>nope</html>") << answer
                         << QStringLiteral("HTTP Hiba 404 (Not Found)");
    QTest::newRow("500") << TTestHttpServer::Response(500, "Internal Server Error", "") << answer
                         << QStringLiteral("HTTP Hiba 500 (Internal Server Error)");
    QTest::newRow("redirect is not followed")
        << TTestHttpServer::Response(302, "Found", "", "Location: /elsewhere/karvelin.json\r\n") << answer
        << QStringLiteral("HTTP Hiba 302 (Found)");
    QTest::newRow("204 is not 200") << TTestHttpServer::Response(204, "No Content", "") << answer
                                    << QStringLiteral("HTTP Hiba 204 (No Content)");
    QTest::newRow("400") << TTestHttpServer::Response(400, "Bad Request", "") << answer
                         << QStringLiteral("HTTP Hiba 400 (Bad Request)");
    QTest::newRow("407") << TTestHttpServer::Response(407, "Proxy Authentication Required", "") << answer
                         << QStringLiteral("HTTP Hiba 407 (Proxy Authentication Required)");
    QTest::newRow("418") << TTestHttpServer::Response(418, "I'm a teapot", "") << answer
                         << QStringLiteral("HTTP Hiba 418 (I'm a teapot)");
    // An interim status announces the answer; it is not one.
    QTest::newRow("100, then the answer")
        << "HTTP/1.1 100 Continue\r\n\r\n" + TTestHttpServer::Response(418, "I'm a teapot", "") << answer
        << QStringLiteral("HTTP Hiba 418 (I'm a teapot)");
    // A 100 with no final answer after it counts as a failure to connect, not as an HTTP error.
    QTest::newRow("100 alone") << TTestHttpServer::Response(100, "Continue", "") << answer
                               << QStringLiteral("Nem lehet kapcsolódni.");
    // The reason is cut to 100 characters plus an ellipsis: "Busy " takes 5 of them, which leaves
    // 95 "y".
    QTest::newRow("a very long reason is cut")
        << TTestHttpServer::Response(503, "Busy " + QByteArray(20000, 'y'), "") << answer
        << QStringLiteral("HTTP Hiba 503 (Busy ") + QString(95, QLatin1Char('y')) + QStringLiteral("…)");
    // The head is complete, so the error is reported from the status line while the body never
    // ends.
    QTest::newRow("an error page without end") << QByteArray("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n")
                                               << endless << QStringLiteral("HTTP Hiba 404 (Not Found)");
    // The head never reaches its blank line. fetchFailures gives this row a 300 ms deadline, which
    // ends it as no connection.
    QTest::newRow("a head without end") << QByteArray("HTTP/1.1 200 OK\r\nX-Padding: ") << endless
                                        << QStringLiteral("Nem lehet kapcsolódni.");
    // The parser's messages reach the error word for word, after a fixed prefix.
    QTest::newRow("not JSON") << TTestHttpServer::Ok("<html></html>") << answer
                              << QStringLiteral("Hibás fájllista: '{' excepted but '<' found");
    QTest::newRow("an array") << TTestHttpServer::Ok("[]") << answer
                              << QStringLiteral("Hibás fájllista: '{' excepted but '[' found");
    QTest::newRow("empty body") << TTestHttpServer::Ok("") << answer
                                << QStringLiteral("Hibás fájllista: Read beyond end of stream");
    QTest::newRow("trailing comma") << TTestHttpServer::Ok("{\"a\" : 1,}") << answer
                                    << QStringLiteral("Hibás fájllista: '}' excepted but ',' found");
    const QString brokenOff = QStringLiteral("A fájllista letöltése megszakadt.");
    const QString tooLarge = QStringLiteral("A fájllista túl nagy.");
    // These rows cover a Content-Length the body never reaches, a close inside a body with no
    // length, a close inside a chunk, and a chunk size that is not hex. All count as a broken-off
    // download, not as a bad list.
    QTest::newRow("transfer broken off") << QByteArray(
        "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n{\"data\" : {")
                                         << answer << brokenOff;
    QTest::newRow("no length, broken off inside the list")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"data\" : {") << answer << brokenOff;
    QTest::newRow("chunks broken off inside a chunk")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                      "5\r\n{\"a\":\r\n")
        << answer << brokenOff;
    QTest::newRow("a broken chunk size") << QByteArray(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
        "5\r\n{\"a\":\r\nzz\r\n1}\r\n0\r\n\r\n")
                                         << answer << brokenOff;
    // Unpacked, a hundred times the limit; Qt's own check would end it as broken.
    const QByteArray bomb = qCompress(QByteArray(100 << 20, ' '), 9).mid(4);
    // qCompress puts a 4-byte size in front of its zlib stream, and mid(4) leaves the bare stream
    // that Content-Encoding: deflate carries. The 100 MiB of spaces compress to a small body, so
    // only the unpacked size is too large.
    QTest::newRow("a packed body too large unpacked")
        << TTestHttpServer::Response(200, "OK", bomb, "Content-Encoding: deflate\r\n") << QStringLiteral("bomb")
        << tooLarge;
    QTest::newRow("not an HTTP answer") << QByteArray("hello\r\n\r\n") << answer
                                        << QStringLiteral("Nem lehet kapcsolódni.");
    QTest::newRow("closed without an answer")
        << QByteArray() << QStringLiteral("close") << QStringLiteral("Nem lehet kapcsolódni.");
    QTest::newRow("no answer in time") << QByteArray() << QStringLiteral("hold")
                                       << QStringLiteral("Nem lehet kapcsolódni.");
    // UnusedUrl gives an address where nobody listens.
    QTest::newRow("nobody listens") << QByteArray() << QStringLiteral("none")
                                    << QStringLiteral("Nem lehet kapcsolódni.");
    // With the 1 MiB cap that fetchFailures sets, an endless body ends as too large. So does a
    // body whose Content-Length is far over the cap.
    QTest::newRow("a body without end") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{") << endless
                                        << tooLarge;
    QTest::newRow("a body without end that gives its length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n{") << endless << tooLarge;
    // Never silent, so only the deadline ends it.
    QTest::newRow("a byte at a time") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{")
                                      << QStringLiteral("drip") << QStringLiteral("Nem lehet kapcsolódni.");
}

void TestModPacker::firstStatusShowsNoPassword()
{
    m_server->Answer(TTestHttpServer::Ok("{}"));
    QUrl url = m_server->Url();
    // The user info must not reach the status: AskedAddress has to equal the URL without it.
    url.setUserInfo(QStringLiteral("modder:secret"));
    TRecordedHandOvers handOvers;
    TModPacker(handOvers, Archive(), url, Game()).Run();
    QCOMPARE(handOvers.AskedAddress, m_server->Url().toString());
}

void TestModPacker::fetchFailures()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, server);
    QFETCH(QString, message);
    // An earlier archive that every failing fetch must leave untouched.
    WriteFile(Archive(), "old");
    QUrl url = m_server->Url();
    const QByteArray listMembers = R"("data":{"stuff.json":"0",)";
    if (server == QStringLiteral("answer") || server == QStringLiteral("bomb"))
        m_server->Answer(response);
    else if (server == QStringLiteral("close"))
        m_server->CloseWithoutAnswer();
    else if (server == QStringLiteral("hold"))
        m_server->Hold();
    else if (server == QStringLiteral("endless"))
        m_server->AnswerEndlessly(response, listMembers);
    else if (server == QStringLiteral("drip"))
        m_server->AnswerEndlessly(response, listMembers, std::chrono::milliseconds(10));
    else
        url = TTestHttpServer::UnusedUrl();

    TRecordedHandOvers handOvers;
    // Short only where the wait is the point: a slow machine must not fail the others.
    TDownloadLimits limits;
    // Without a blank line the head never ends, so that row needs the short deadline as well.
    const bool headWithoutEnd = server == QStringLiteral("endless") && !response.contains("\r\n\r\n");
    if (server == QStringLiteral("hold") || server == QStringLiteral("drip") || headWithoutEnd)
        limits.Deadline = std::chrono::milliseconds(300);
    // The bomb row keeps the default body limit. Every other row is capped at 1 MiB, so endless
    // bodies end soon.
    if (server != QStringLiteral("bomb"))
        limits.MaxBodySize = 1024 * 1024;
    QVERIFY(!TModPacker(handOvers, Archive(), url, Game(), limits).Run());
    // There are only three events: a failed fetch never reaches Compressing and hands over no
    // Finishing status.
    QCOMPARE(handOvers.Events, (QStringList{Downloading, QStringLiteral("error: ") + message, Closing}));
    QCOMPARE(FileBytes(Archive()), QByteArray("old"));
    QCOMPARE(OutFolder(), QStringList{QStringLiteral("mod.zip")});
    // Every request, whatever the answer, asked for the list's path. A followed redirect would
    // show up here as another path.
    for (const QByteArray &request : m_server->Requests())
        QVERIFY2(request.startsWith("GET /karvelin.json "), request.constData());
}

void TestModPacker::nothingToPack_data()
{
    QTest::addColumn<bool>("earlierFile");
    QTest::newRow("no file before") << false;
    QTest::newRow("a file before") << true;
}

void TestModPacker::nothingToPack()
{
    QFETCH(bool, earlierFile);
    if (earlierFile)
        WriteFile(Archive(), "old");
    // Files the list has and the folder has not are ignored.
    const QByteArray list =
        Replaced(CompleteList, "{\"data\":{", R"({"gone":{"x":"y"},"data":{"gone.txt":")" + ZeroDigest + "\",");
    // The list describes every packable file with its current digest, plus entries the folder
    // lacks, so nothing is new or modified.
    TRecordedHandOvers handOvers;
    // With nothing to pack, the run returns false and reports this as an error hand-over.
    QVERIFY(!Run(handOvers, list));
    QCOMPARE(
        handOvers.WithoutScanning(),
        (QStringList{Downloading, Compressing, QStringLiteral("error: Nincs mit becsomagolni."), Finishing, Closing}));
    // No archive is created, and an earlier archive keeps its bytes.
    QCOMPARE(OutFolder(), earlierFile ? QStringList{QStringLiteral("mod.zip")} : QStringList());
    if (earlierFile)
        QCOMPARE(FileBytes(Archive()), QByteArray("old"));
}

// The packer's thread reads its list while the editor loads and saves the
// game's data file in the ANSI code page on another thread, over and over:
// neither may read or write its text as the other does. Read as the data file
// is, the list's "ház.txt" would name another file, and the packer would pack
// this one.
void TestModPacker::listReadsAsUtf8WhileTheDataFileIsLoadedAndSaved()
{
    // Long texts to convert keep the editor's reads busy with the code page.
    const QByteArray hat = "\t\t\"Kalap \xE9s s\xE1l " + QByteArray(200000, '\xE9') + '"';
    // The data file is written in CRLF lines, in the code-page bytes described above, with two
    // long hats to keep the loads busy.
    const QByteArray dataFile =
        CrLfLines({"{", "\t\"modname\" : \"N\xE9vtelen Mod\",", "\t\"hats\" : [", hat + ',', hat, "\t],",
                   // The sections that a document makes when it reads the file.
                   "\t\"buildings\" : {", "\t},", "\t\"terrain_modifiers\" : [", "\t],", "\t\"teleports\" : [", "\t],",
                   "\t\"vehicle\" : {", "\t},", "\t\"menubackgrounds\" : [", "\t]", "}"});
    const QString dataFileName = m_dir->filePath(QStringLiteral("stuff.json"));
    WriteFile(dataFileName, dataFile);
    m_server->Answer(TTestHttpServer::Ok(WithDigests(CompleteList)));

    // packing ends the editor's loop. loaded holds the packer back until one load has finished, so
    // the runs overlap with loads. wrongLoads and wrongSaves are changed only on the editor thread
    // and read only after that thread has been waited for.
    std::atomic<bool> packing = true;
    std::atomic<bool> loaded = false;
    int wrongLoads = 0;
    int wrongSaves = 0;
    const std::unique_ptr<QThread> editor(QThread::create([&] {
        TKVDocument document;
        for (int loads = 0; packing; ++loads) {
            document.Load(dataFileName);
            // A load counts as wrong when modname does not come out as the UTF-8 text given here.
            wrongLoads += GetStr(document.Root(), "modname", {}) != "N\xC3\xA9vtelen Mod";
            loaded = true;
            // A save waits for the disk: a few, so that the loads fill the time.
            if (loads % 8 == 0) {
                document.Save(dataFileName);
                // A save counts as wrong unless it writes the file back byte for byte.
                wrongSaves += FileBytes(dataFileName) != dataFile;
            }
        }
    }));
    constexpr int Runs = 20;
    // Twenty runs, each with its own recorder, made one after another on the packer thread.
    std::vector<TRecordedHandOvers> runs(Runs);
    const std::unique_ptr<QThread> packer(QThread::create([&] {
        // Yields in a loop until the editor has finished one load.
        while (!loaded)
            QThread::yieldCurrentThread();
        for (TRecordedHandOvers &handOvers : runs)
            TModPacker(handOvers, Archive(), m_server->Url(), Game()).Run();
        // Set after the last run, which lets the editor leave its loop.
        packing = false;
    }));
    editor->start();
    packer->start();
    // The web server answers the packer from this thread.
    QEventLoop loop;
    connect(packer.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Returns when the packer thread finishes. The editor then leaves its loop and is waited for.
    loop.exec();
    editor->wait();
    QCOMPARE(wrongLoads, 0);
    QCOMPARE(wrongSaves, 0);
    // Read as UTF-8, every key of CompleteList matches its file and every digest agrees, so each
    // run has nothing to pack.
    for (const TRecordedHandOvers &handOvers : runs) {
        QCOMPARE(handOvers.WithoutScanning(),
                 (QStringList{Downloading, Compressing, QStringLiteral("error: Nincs mit becsomagolni."), Finishing,
                              Closing}));
    }
    // No run may have written an archive.
    QCOMPARE(OutFolder(), QStringList());
}

void TestModPacker::writeFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("list");
    // Each row makes one step of writing the archive fail. All of them must end in the same error
    // and keep any earlier archive.
    QTest::newRow("a file vanishes before packing") << QStringLiteral("vanishes") << QByteArray("{}");
    QTest::newRow("a file cannot be read when packing") << QStringLiteral("unreadable") << QByteArray("{}");
    // Digested as empty content it could match a digest of nothing; it is
    // packed instead, which fails.
    QTest::newRow("a listed file cannot be read")
        << QStringLiteral("unreadable listed")
        << Replaced(CompleteList, "\"$Brondal.exe$\"", "\"da39a3ee5e6b4b0d3255bfef95601890afd80709\"");
    // big.bin is noise, which does not compress, so its entry alone goes far past the 4096 given
    // to FileSizeLimit.
    QTest::newRow("the disk fills up") << QStringLiteral("disk full") << QByteArray("{}");
    // In these rows the archive's path is a folder with a file inside, a FIFO, or a path in a
    // folder that does not exist.
    QTest::newRow("a folder where the archive goes") << QStringLiteral("folder") << QByteArray("{}");
    // Another program may read it; renamed over, it would be gone.
    QTest::newRow("a FIFO where the archive goes") << QStringLiteral("fifo") << QByteArray("{}");
    QTest::newRow("no such folder") << QStringLiteral("no folder") << QByteArray("{}");
    // Root could replace it; an archive nobody may write is still kept.
    QTest::newRow("a read-only archive") << QStringLiteral("read-only") << QByteArray("{}");
}

void TestModPacker::writeFailures()
{
    QFETCH(QString, failure);
    QFETCH(QByteArray, list);
    QString archive = Archive();
    // When the archive's path is a folder or a FIFO, or its folder is missing, there is no earlier
    // archive to keep.
    const bool earlierFile = failure != QStringLiteral("folder") && failure != QStringLiteral("no folder")
                             && failure != QStringLiteral("fifo");
    if (earlierFile)
        WriteFile(archive, "old");
    TRecordedHandOvers handOvers;
    std::unique_ptr<UnprivilegedFs> asOrdinaryUser;
    std::unique_ptr<FileSizeLimit> diskNearlyFull;
    if (failure == QStringLiteral("vanishes")) {
        // Compressing is handed over after the scan, so sub/log.txt disappears after it was found
        // and before it is read for packing.
        handOvers.OnStatus = [this](const QString &text) {
            if (text == QStringLiteral("Tömörítés..."))
                QFile::remove(Game(QStringLiteral("sub/log.txt")));
        };
    } else if (failure.startsWith(QStringLiteral("unreadable"))) {
        // An ordinary user reaches the folders; the archive's folder is open to all.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("out")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(archive,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
        // A new file is first read when it is packed; a listed one when it is digested.
        const QString locked = Game(failure == QStringLiteral("unreadable") ? QStringLiteral("sub/log.txt")
                                                                            : QStringLiteral("Brondal.exe"));
        // Removes every permission, so the ordinary user cannot read the file.
        QVERIFY(QFile::setPermissions(locked, {}));
        // Held only across the run and reset right after it, so the checks below read files as the
        // test's own user.
        asOrdinaryUser = std::make_unique<UnprivilegedFs>();
    } else if (failure == QStringLiteral("disk full")) {
        WriteFile(Game(QStringLiteral("big.bin")), Noise(1 << 20));
        diskNearlyFull = std::make_unique<FileSizeLimit>(4096);
    } else if (failure == QStringLiteral("read-only")) {
        QVERIFY(QFile::setPermissions(archive, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (failure == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(archive));
        WriteFile(archive + QStringLiteral("/inside.txt"), "inside");
    } else if (failure == QStringLiteral("fifo")) {
        // mkfifo must succeed, and the FIFO must stay in place of the archive.
        QCOMPARE(::mkfifo(QFile::encodeName(archive).constData(), 0644), 0);
    } else {
        // The archive's path points into a folder that does not exist.
        archive = m_dir->filePath(QStringLiteral("out/missing/mod.zip"));
    }

    m_server->Answer(TTestHttpServer::Ok(WithDigests(list)));
    const bool written = TModPacker(handOvers, archive, m_server->Url(), Game()).Run();
    // Reset before the checks, so the checks do not run under the limits that the failure needed.
    asOrdinaryUser.reset();
    diskNearlyFull.reset();
    QVERIFY(!written);
    // Whatever the failure, the same error follows Compressing, and then come Finishing and
    // Closing.
    QCOMPARE(handOvers.WithoutScanning(),
             (QStringList{Downloading, Compressing, QStringLiteral("error: Hiba történt. Nem lehet becsomagolni."),
                          Finishing, Closing}));
    // Nothing half-written is left, and what was there stays.
    QCOMPARE(OutFolder(),
             failure == QStringLiteral("no folder") ? QStringList() : QStringList{QStringLiteral("mod.zip")});
    if (earlierFile)
        QCOMPARE(FileBytes(archive), QByteArray("old"));
    if (failure == QStringLiteral("folder"))
        QCOMPARE(FileBytes(archive + QStringLiteral("/inside.txt")), QByteArray("inside"));
    struct stat after
    {};
    // lstat looks at the path itself, which must still be a FIFO and not have been replaced by a
    // file.
    if (failure == QStringLiteral("fifo"))
        QVERIFY(::lstat(QFile::encodeName(archive).constData(), &after) == 0 && S_ISFIFO(after.st_mode));
}

void TestModPacker::unreadableFolderFailsTheRun()
{
    // Others may pass through the temporary folder, but sub is open only to its owner, so the
    // ordinary user cannot list it.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(Game(QStringLiteral("sub")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TRecordedHandOvers handOvers;
    bool written = true;
    {
        const UnprivilegedFs asOrdinaryUser;
        // asOrdinaryUser ends at the closing brace, before the checks run.
        written = Run(handOvers, "{}");
    }
    QVERIFY(!written);
    // There is no Compressing status: the unreadable folder ends the run during the scan, and out
    // stays empty.
    QCOMPARE(
        handOvers.WithoutScanning(),
        (QStringList{Downloading, QStringLiteral("error: Hiba történt. Nem lehet becsomagolni."), Finishing, Closing}));
    QVERIFY(OutFolder().isEmpty());
}

void TestModPacker::symbolicLinks_data()
{
    // "name -> target"; a target in "{}" is a folder in the test's folder
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("packedAs");  // the link's entry, if any
    QTest::addColumn<QString>("contentOf"); // the file whose content it has

    // A link to a file inside the game folder is packed under the link's name with the target's
    // bytes. Targets outside the folder, system files, dangling links, loops and links to folders
    // are left out.
    QTest::newRow("to a file inside") << QStringList{QStringLiteral("linked.txt -> {game}/data/Changed.DAT")}
                                      << QStringLiteral("linked.txt") << QStringLiteral("data/Changed.DAT");
    QTest::newRow("relative, to a file inside") << QStringList{QStringLiteral("sub/linked.txt -> ../Brondal.exe")}
                                                << QStringLiteral("sub/linked.txt") << QStringLiteral("Brondal.exe");
    QTest::newRow("out of the folder and back in") << QStringList{QStringLiteral("linked.txt -> ../game/ház.txt")}
                                                   << QStringLiteral("linked.txt") << QStringLiteral("ház.txt");
    QTest::newRow("to a file outside") << QStringList{QStringLiteral("linked.txt -> {top}/elsewhere.txt")} << QString()
                                       << QString();
    QTest::newRow("to the system's accounts")
        << QStringList{QStringLiteral("data/x -> /etc/passwd")} << QString() << QString();
    QTest::newRow("to the process's environment")
        << QStringList{QStringLiteral("data/x -> /proc/self/environ")} << QString() << QString();
    QTest::newRow("dangling") << QStringList{QStringLiteral("linked.txt -> missing.txt")} << QString() << QString();
    QTest::newRow("to itself") << QStringList{QStringLiteral("data/loop -> loop")} << QString() << QString();
    QTest::newRow("a loop of two") << QStringList{QStringLiteral("a.txt -> sub/b.txt"),
                                                  QStringLiteral("sub/b.txt -> ../a.txt")}
                                   << QString() << QString();
    QTest::newRow("to a folder above") << QStringList{QStringLiteral("data/loop -> ..")} << QString() << QString();
    QTest::newRow("to a folder outside") << QStringList{QStringLiteral("outside -> {top}/out")} << QString()
                                         << QString();
}

void TestModPacker::symbolicLinks()
{
    QFETCH(QStringList, links);
    QFETCH(QString, packedAs);
    QFETCH(QString, contentOf);
    // elsewhere.txt lies outside the game folder and holds the content that linked.txt would have.
    WriteFile(m_dir->filePath(QStringLiteral("elsewhere.txt")), FileContent(QStringLiteral("linked.txt")));
    QStringList names;
    for (const QString &link : links) {
        const QStringList parts = link.split(QStringLiteral(" -> "));
        QString target = parts.at(1);
        // {game} becomes the game folder without its trailing slash, and {top} the temporary
        // folder. Other targets are either relative to the link's folder or absolute.
        target.replace(QStringLiteral("{game}"), Game().chopped(1)).replace(QStringLiteral("{top}"), m_dir->path());
        // QFile::link makes a symbolic link, named by the second argument, that points to the
        // first.
        QVERIFY(QFile::link(target, Game(parts.at(0))));
        names.append(parts.at(0));
    }
    TRecordedHandOvers handOvers;
    QVERIFY(Run(handOvers, "{}"));
    // The nine usual files, plus one when the link is packed.
    const int packedCount = int(PackedWithEmptyList.size()) + (packedAs.isEmpty() ? 0 : 1);
    QCOMPARE(handOvers.WithoutScanning(),
             (QStringList{Downloading, Compressing, Packed(packedCount, 0, 0), Finishing, Closing}));
    // Each link appears as a scanned entry, but no path below it does, so a link to a folder is
    // never walked into.
    for (const QString &name : names) {
        QVERIFY2(handOvers.Scanned().contains(name), qPrintable(name));
        for (const QString &scanned : handOvers.Scanned())
            QVERIFY2(!scanned.startsWith(name + QLatin1Char('/')), qPrintable(scanned));
    }
    QStringList packed = PackedWithEmptyList;
    if (!packedAs.isEmpty())
        packed.append(packedAs);
    packed.sort();
    QStringList archived;
    for (const TZipEntry &entry : ReadZipArchive(Archive())) {
        archived.append(QString::fromUtf8(entry.Name));
        // A packed link's entry must hold the bytes of its target.
        if (archived.constLast() == packedAs)
            QCOMPARE(entry.Content, FileBytes(Game(contentOf)));
    }
    // mod.nfo comes last. The rest, once sorted, must be the expected set.
    QCOMPARE(archived.takeLast(), QStringLiteral("mod.nfo"));
    archived.sort();
    QCOMPARE(archived, packed);
}

void TestModPacker::namesThatAreSkipped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("packed");
    QTest::addColumn<QString>("named"); // the status that names it as skipped, if any

    // Names that Windows, where the mod is unpacked, cannot hold; each is named.
    const QString skipped = QStringLiteral("status: Kihagyva: „%1” (Windows alatt nem csomagolható ki)");
    // Names that Windows cannot hold are skipped, and each gets its own status: a backslash,
    // control characters, the reserved signs, device names, and a trailing dot or space.
    QTest::newRow("backslash") << QStringLiteral("back\\..\\..\\x") << false
                               << skipped.arg(QStringLiteral("back\\..\\..\\x"));
    QTest::newRow("a control character") << QStringLiteral("a\u0001b") << false
                                         << skipped.arg(QStringLiteral("a\u0001b"));
    QTest::newRow("a line break") << QStringLiteral("a\nb") << false << skipped.arg(QStringLiteral("a\nb"));
    QTest::newRow("unit separator") << QStringLiteral("a\u001Fb") << false << skipped.arg(QStringLiteral("a\u001Fb"));
    // One row for each reserved character, named after the character itself.
    for (const char *forbidden : {"<", ">", ":", "\"", "|", "?", "*"}) {
        const QString name = QStringLiteral("a%1b").arg(QLatin1String(forbidden));
        QTest::addRow("%s", forbidden) << name << false << skipped.arg(name);
    }
    // A folder with such a name is named alone, and nothing inside it is packed.
    QTest::newRow("a folder of such a name")
        << QStringLiteral("what?/inside.txt") << false << skipped.arg(QStringLiteral("what?"));
    // Device names are caught in any case and with any extension, even a double one. "CONSOLE.txt"
    // and "my.con" below show that a longer name, or a device name after a dot, is not caught.
    for (const char *device : {"CON.txt", "con", "Prn.log", "aux.tar.gz", "NUL", "com1.txt", "LPT9.dat", "COM\u00B9"}) {
        const QString name = QString::fromUtf8(device);
        QTest::addRow("device name %s", device) << name << false << skipped.arg(name);
    }
    QTest::newRow("a folder of a device name")
        << QStringLiteral("sub/Aux/inside.txt") << false << skipped.arg(QStringLiteral("sub/Aux"));
    QTest::newRow("a dot at the end") << QStringLiteral("notes.") << false << skipped.arg(QStringLiteral("notes."));
    QTest::newRow("a space at the end") << QStringLiteral("notes ") << false << skipped.arg(QStringLiteral("notes "));
    QTest::newRow("a folder with a dot at the end")
        << QStringLiteral("maps./a.txt") << false << skipped.arg(QStringLiteral("maps."));
    // DEL lies above the control range that is skipped.
    QTest::newRow("DEL is allowed") << QStringLiteral("a\u007Fb") << true << QString();
    QTest::newRow("letters beyond ASCII are allowed") << QStringLiteral("őrület.txt") << true << QString();
    QTest::newRow("a device name within a name") << QStringLiteral("CONSOLE.txt") << true << QString();
    QTest::newRow("a device name after a dot") << QStringLiteral("my.con") << true << QString();
    QTest::newRow("dots and spaces inside") << QStringLiteral(".a b.c") << true << QString();
    // What the packer's own temporary files are called, left by a killed run.
    QTest::newRow("archive being written") << QStringLiteral(".mod.zip.kvpack-Ab12Cd") << false << QString();
    // The packer's own temporary names are skipped with no status and no count. Such a name is
    // hidden, carries ".kvpack-" and six characters, and may be followed by ".part" or one more
    // six-character part. The last three rows show near misses that are still packed.
    QTest::newRow("deflate spool") << QStringLiteral("sub/.Other Mod.zip.kvpack-Ab12Cd.part") << false << QString();
    QTest::newRow("libzip's own") << QStringLiteral(".mod.zip.kvpack-Ab12Cd.Xy34Zw") << false << QString();
    QTest::newRow("not hidden") << QStringLiteral("mod.zip.kvpack-Ab12Cd") << true << QString();
    QTest::newRow("too short a mark") << QStringLiteral(".mod.zip.kvpack-Ab12") << true << QString();
    QTest::newRow("more after the mark") << QStringLiteral(".mod.zip.kvpack-Ab12Cd.part.txt") << true << QString();
}

void TestModPacker::namesThatAreSkipped()
{
    QFETCH(QString, name);
    QFETCH(bool, packed);
    QFETCH(QString, named);
    // The file is written alongside the nine of GameFiles.
    WriteFile(Game(name), FileContent(name));
    TRecordedHandOvers handOvers;
    QVERIFY(Run(handOvers, "{}"));
    // The first path component must be scanned; in a folder row, that is the folder.
    QVERIFY2(handOvers.Scanned().contains(name.section(QLatin1Char('/'), 0, 0)), qPrintable(name));
    QStringList expected = PackedWithEmptyList;
    if (packed)
        expected.append(name);
    expected.sort();
    CheckArchive(expected, handOvers, static_cast<int>(expected.size()), 0);
    // Only a named file counts as skipped in the result. The packer's temporary files do not
    // count.
    const int skippedCount = named.isEmpty() ? 0 : 1;
    QStringList events{Downloading, Compressing, Packed(int(expected.size()), 0, skippedCount), Finishing, Closing};
    // The skip status comes during the scan, before Compressing, so it sits at index 1.
    if (!named.isEmpty())
        events.insert(1, named);
    QCOMPARE(handOvers.WithoutScanning(), events);
}

// Windows would show such names garbled, and two of them alike.
void TestModPacker::namesThatAreNotUtf8AreSkippedAndNamed()
{
    // These are raw bytes that are not UTF-8. ::open takes them as given, whereas a QString path
    // would be encoded first.
    const QByteArray folder = QFile::encodeName(Game());
    for (const char *name : {"/\xE9t\xE9.txt", "/\xE0t\xE0.txt"}) {
        // O_EXCL makes each create fail if the name already exists.
        const int file = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(file >= 0);
        ::close(file);
    }
    TRecordedHandOvers handOvers;
    QVERIFY(Run(handOvers, "{}"));
    CheckArchive(PackedWithEmptyList, handOvers, int(PackedWithEmptyList.size()), 0);
    const QString skipped = QStringLiteral("status: Kihagyva: „%1” (Windows alatt nem csomagolható ki)");
    const QStringList events = handOvers.WithoutScanning();
    // The status names such a file with each of its non-UTF-8 bytes written as "\x" and two hex
    // digits.
    QVERIFY(events.contains(skipped.arg(QStringLiteral("\\xE9t\\xE9.txt"))));
    QVERIFY(events.contains(skipped.arg(QStringLiteral("\\xE0t\\xE0.txt"))));
    QVERIFY(handOvers.Scanned().contains(QStringLiteral("\\xE9t\\xE9.txt")));
    // Third from last is the result, just before Finishing and Closing, with two files skipped.
    QCOMPARE(events.at(events.size() - 3), Packed(int(PackedWithEmptyList.size()), 0, 2));
}

void TestModPacker::programFilesAreLeftOutAndNamed_data()
{
    QTest::addColumn<QString>("programFolder"); // from the game folder's parent
    QTest::addColumn<QString>("toolFolder");    // where the program's files lie, from the game folder
    QTest::addColumn<bool>("leftOut");

    QTest::newRow("installed into the game folder") << QStringLiteral("game") << QString() << true;
    QTest::newRow("installed into a folder of the game")
        << QStringLiteral("game/Tools/Karvelin") << QStringLiteral("Tools/Karvelin/") << true;
    // The same names are the game's own when the program runs from elsewhere.
    QTest::newRow("installed elsewhere") << QStringLiteral("out") << QString() << false;
}

// What the installer and the zip put beside the programs never goes into a
// mod; the game's own files beside them still do.
void TestModPacker::programFilesAreLeftOutAndNamed()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, toolFolder);
    QFETCH(bool, leftOut);
    // Files installed beside the program. platforms and translations are folders, so each is named
    // as the folder alone.
    const QStringList toolFiles = {
        QStringLiteral("karvelin.exe"),
        QStringLiteral("KVTool.exe"),
        QStringLiteral("kvtool"),
        QStringLiteral("Qt6Core.dll"),
        QStringLiteral("libstdc++-6.dll"),
        QStringLiteral("qt.conf"),
        QStringLiteral("karvelin.ico"),
        QStringLiteral("uninstall.exe"),
        QStringLiteral("platforms/qwindows.dll"),
        QStringLiteral("translations/qt_hu.qm"),
    };
    const QStringList namedTopLevel = {
        QStringLiteral("karvelin.exe"), QStringLiteral("KVTool.exe"),      QStringLiteral("kvtool"),
        QStringLiteral("Qt6Core.dll"),  QStringLiteral("libstdc++-6.dll"), QStringLiteral("qt.conf"),
        QStringLiteral("karvelin.ico"), QStringLiteral("uninstall.exe"),   QStringLiteral("platforms"),
        QStringLiteral("translations"),
    };
    // The game's own files lying among the program's, including one under data/platforms, are
    // packed in every row.
    const QStringList gameFiles = {toolFolder + QStringLiteral("fmod.dll"), toolFolder + QStringLiteral("notes.txt"),
                                   toolFolder + QStringLiteral("data/platforms/x.txt")};
    for (const QString &file : toolFiles
                                   + QStringList{QStringLiteral("fmod.dll"), QStringLiteral("notes.txt"),
                                                 QStringLiteral("data/platforms/x.txt")})
        WriteFile(Game(toolFolder + file), FileContent(toolFolder + file));
    TRecordedHandOvers handOvers;
    m_server->Answer(TTestHttpServer::Ok("{}"));
    TModPacker packer(handOvers, Archive(), m_server->Url(), Game());
    // The program's folder is given relative to the temporary folder; "game" is the game folder
    // itself.
    packer.SetProgramFolder(m_dir->filePath(programFolder));
    QVERIFY(packer.Run());

    // Every row packs the nine usual files and the game's three.
    QStringList packed = PackedWithEmptyList + gameFiles;
    // The editor at the top of the game folder never goes, named or not.
    if (!leftOut)
        packed += QStringList(toolFiles).filter(QRegularExpression(QStringLiteral("^(?!karvelin\\.exe$)")));
    packed.removeDuplicates();
    packed.sort();
    CheckArchive(packed, handOvers, int(packed.size()), 0);
    const QStringList events = handOvers.WithoutScanning();
    // Each top-level file or folder of the program is named, with its place from the game folder,
    // only when it is left out.
    for (const QString &name : namedTopLevel) {
        const QString named = QStringLiteral("status: Kihagyva: „%1” (a Karvelin saját fájlja)").arg(toolFolder + name);
        QCOMPARE(events.contains(named), leftOut);
    }
    // Ten entries are named when the program is left out. When it lies elsewhere none is counted,
    // not even the top karvelin.exe, which the usual top-level rule leaves out.
    const int skipped = leftOut ? int(namedTopLevel.size()) : 0;
    QCOMPARE(events.at(events.size() - 3), Packed(int(packed.size()), 0, skipped));
}

void TestModPacker::namesDifferingOnlyInCaseFailTheRun_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("collision"); // none: the run packs

    const QString longName = QString(150, QLatin1Char('n'));
    // Names that are equal except for letter case end the run, and the message names both
    // spellings. Here they are two files.
    QTest::newRow("two files") << QStringList{QStringLiteral("Notes.txt"), QStringLiteral("notes.TXT")}
                               << QByteArray("{}")
                               << QStringList{QStringLiteral("Notes.txt"), QStringLiteral("notes.TXT")};
    // Folders with two spellings clash through the paths of the files inside them.
    QTest::newRow("in folders of two spellings")
        << QStringList{QStringLiteral("Maps/a.txt"), QStringLiteral("maps/a.txt")} << QByteArray("{}")
        << QStringList{QStringLiteral("Maps/a.txt"), QStringLiteral("maps/a.txt")};
    // HÁZ.txt clashes with the ház.txt of GameFiles, so this check folds letters beyond ASCII,
    // unlike the matching of list keys.
    QTest::newRow("letters beyond ASCII") << QStringList{QStringLiteral("HÁZ.txt")} << QByteArray("{}")
                                          << QStringList{QStringLiteral("ház.txt"), QStringLiteral("HÁZ.txt")};
    // In the message, each name is cut to 100 characters plus an ellipsis.
    QTest::newRow("long names are cut") << QStringList{longName, longName.toUpper()} << QByteArray("{}")
                                        << QStringList{longName.left(100) + QStringLiteral("…"),
                                                       longName.toUpper().left(100) + QStringLiteral("…")};
    // With CompleteList, Brondal.exe matches its digest and stays out. Only BRONDAL.EXE is packed,
    // so nothing clashes.
    QTest::newRow("the other one is unchanged")
        << QStringList{QStringLiteral("BRONDAL.EXE")} << CompleteList << QStringList();
}

void TestModPacker::namesDifferingOnlyInCaseFailTheRun()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, list);
    QFETCH(QStringList, collision);
    for (const QString &file : files)
        WriteFile(Game(file), FileContent(file));
    TRecordedHandOvers handOvers;
    const bool written = Run(handOvers, list);
    // The run writes an archive only when no collision is expected.
    QCOMPARE(written, collision.isEmpty());
    if (written)
        return;
    // The listing decides which of the two comes first.
    const QString message =
        QStringLiteral("error: Két fájl neve csak kis- és nagybetűben különbözik: „%1”, „%2”. Nem lehet becsomagolni.");
    const QStringList events = handOvers.WithoutScanning();
    // The clash ends the run before Compressing: there are four events and out stays empty.
    QCOMPARE(events.size(), 4);
    QVERIFY2(events.at(1) == message.arg(collision.at(0), collision.at(1))
                 || events.at(1) == message.arg(collision.at(1), collision.at(0)),
             qPrintable(events.at(1)));
    QCOMPARE(events, (QStringList{Downloading, events.at(1), Finishing, Closing}));
    QVERIFY(OutFolder().isEmpty());
}

void TestModPacker::listSizeLimit_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("written");
    QTest::newRow("at the limit") << qsizetype(4096) << true;
    QTest::newRow("one byte over") << qsizetype(4097) << false;
}

void TestModPacker::listSizeLimit()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, written);
    TRecordedHandOvers handOvers;
    TDownloadLimits limits;
    limits.MaxBodySize = 4096;
    // The body is size bytes: '{', then size − 2 spaces, then '}'. 4096 is within the limit and
    // 4097 is not.
    QCOMPARE(Run(handOvers, '{' + QByteArray(size - 2, ' ') + '}', limits), written);
    // Over the limit, the run stops after Downloading and hands over no Finishing.
    if (!written)
        QCOMPARE(handOvers.Events, (QStringList{Downloading, QStringLiteral("error: A fájllista túl nagy."), Closing}));
}

void TestModPacker::outOfMemoryIsOneFailure()
{
    TRecordedHandOvers handOvers;
    bool thrown = false;
    // The first per-entry status throws. thrown keeps every later status, Finishing among them,
    // from throwing again.
    handOvers.OnStatus = [&thrown](const QString &text) {
        if (!thrown && text.startsWith(QStringLiteral("Vizsgálat: "))) {
            thrown = true;
            throw std::bad_alloc();
        }
    };
    QVERIFY(!Run(handOvers, "{}"));
    // The bad_alloc is reported as the one general error, and no archive is left.
    QCOMPARE(
        handOvers.WithoutScanning(),
        (QStringList{Downloading, QStringLiteral("error: Hiba történt. Nem lehet becsomagolni."), Finishing, Closing}));
    QVERIFY(OutFolder().isEmpty());
}

void TestModPacker::entriesAreStoredWhenDeflateDoesNotShrinkThem_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("method");

    // Empty and one-byte content are stored. Repeated text shrinks and is deflated, while noise
    // does not shrink and is stored.
    QTest::newRow("empty") << QByteArray() << ZIP_CM_STORE;
    QTest::newRow("one byte") << QByteArray("x") << ZIP_CM_STORE;
    QTest::newRow("short text") << QByteArray("hello, hello, hello, hello") << ZIP_CM_DEFLATE;
    QTest::newRow("noise over several blocks") << Noise(300000) << ZIP_CM_STORE;
    QTest::newRow("text over several blocks") << QByteArray("Brondal ").repeated(100000) << ZIP_CM_DEFLATE;
}

void TestModPacker::entriesAreStoredWhenDeflateDoesNotShrinkThem()
{
    QFETCH(QByteArray, content);
    QFETCH(int, method);
    WriteFile(Game(QStringLiteral("new.bin")), content);
    TRecordedHandOvers handOvers;
    // Adding "x":{} keeps every game file matching its digest, so only new.bin is packed.
    QVERIFY(Run(handOvers, Replaced(CompleteList, "{\"data\":", "{\"x\":{},\"data\":")));
    const QList<TZipEntry> entries = ReadZipArchive(Archive());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).Name, QByteArray("new.bin"));
    QCOMPARE(entries.at(0).Content, content);
    QCOMPARE(entries.at(0).Method, method);
    // mod.nfo, the second entry, is deflated.
    QCOMPARE(entries.at(1).Method, ZIP_CM_DEFLATE);
    QByteArray unzipSays;
    QVERIFY2(UnzipTestPasses(Archive(), &unzipSays), unzipSays.constData());
}

void TestModPacker::earlierArchiveIsPackedAndReplaced()
{
    // The archive lies inside the game folder, so the second run finds the first run's archive as
    // a new file.
    const QString inGame = Game(QStringLiteral("sub/mods/mine.zip"));
    QVERIFY(QDir().mkpath(Game(QStringLiteral("sub/mods"))));
    TRecordedHandOvers first;
    QVERIFY(TModPacker(first, inGame, m_server->Url(), Game()).Run());
    const QByteArray earlier = FileBytes(inGame);
    // Nine files plus mod.nfo.
    QCOMPARE(ZipEntryNames(inGame).size(), 10);

    TRecordedHandOvers second;
    QVERIFY(TModPacker(second, inGame, m_server->Url(), Game()).Run());
    const QList<TZipEntry> entries = ReadZipArchive(inGame);
    // One more entry than before: the earlier archive is packed with its bytes, and the new
    // mod.nfo counts ten new files.
    QCOMPARE(entries.size(), 11);
    const auto packedEarlier = std::find_if(entries.begin(), entries.end(),
                                            [](const TZipEntry &entry) { return entry.Name == "sub/mods/mine.zip"; });
    QVERIFY(packedEarlier != entries.end());
    QCOMPARE(packedEarlier->Content, earlier);
    QVERIFY(entries.constLast().Content.endsWith("New files: 10\r\n     Modified files: 0\r\n"));
    // The folder holds only mine.zip, so no temporary file was left beside it.
    QCOMPARE(QDir(Game(QStringLiteral("sub/mods"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("mine.zip")});
}

void TestModPacker::archiveIsReplacedAsEverySavedFile_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("linked"); // the archive's name is a link to another folder
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("anotherUsers");

    // A new archive gets mode 0644, and an existing one keeps its 0620. A link stays a link while
    // its target is replaced. Under root, an archive owned by Nobody stays owned by Nobody.
    QTest::newRow("a new archive gets the usual mode") << false << false << 0644 << false;
    QTest::newRow("the mode is kept") << true << false << 0620 << false;
    QTest::newRow("a link is written through") << true << true << 0644 << false;
    QTest::newRow("root keeps the user's ownership") << true << false << 0644 << true;
}

void TestModPacker::archiveIsReplacedAsEverySavedFile()
{
    QFETCH(bool, earlier);
    QFETCH(bool, linked);
    QFETCH(int, mode);
    QFETCH(bool, anotherUsers);
    // Giving the file to Nobody needs root.
    if (anotherUsers && ::geteuid() != 0)
        QSKIP("only root can replace a file that another user owns");
    // With a link, the file lives in real/, and out/mod.zip points to it through a relative link.
    const QString real = linked ? m_dir->filePath(QStringLiteral("real/mod.zip")) : Archive();
    const QByteArray realName = QFile::encodeName(real);
    if (earlier) {
        WriteFile(real, "old");
        QCOMPARE(::chmod(realName.constData(), static_cast<mode_t>(mode)), 0);
    }
    if (linked)
        QVERIFY(QFile::link(QStringLiteral("../real/mod.zip"), Archive()));
    if (anotherUsers)
        QCOMPARE(::chown(realName.constData(), UnprivilegedFs::Nobody, UnprivilegedFs::Nobody), 0);

    TRecordedHandOvers handOvers;
    QVERIFY(Run(handOvers, "{}"));
    // The target now holds the new archive: nine files plus mod.nfo.
    QCOMPARE(ZipEntryNames(real).size(), PackedWithEmptyList.size() + 1);
    QCOMPARE(QFileInfo(Archive()).isSymLink(), linked);
    struct stat replaced
    {};
    QCOMPARE(::stat(realName.constData(), &replaced), 0);
    // Only the permission bits, 07777, are compared.
    QCOMPARE(replaced.st_mode & 07777, static_cast<mode_t>(mode));
    // The owner must be unchanged: Nobody in the root row, otherwise the test's own user.
    QCOMPARE(replaced.st_uid, anotherUsers ? UnprivilegedFs::Nobody : ::geteuid());
    // The temporary files were beside the real archive, and are gone.
    QCOMPARE(QDir(QFileInfo(real).path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("mod.zip")});
    // out holds only mod.zip, which is either the archive or the link to it.
    QCOMPARE(OutFolder(), QStringList{QStringLiteral("mod.zip")});
}

QTEST_GUILESS_MAIN(TestModPacker)
#include "tst_modpacker.moc"
