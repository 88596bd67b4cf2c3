// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder.h"
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "specialfiles.h"
#include "unprivilegedfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A document of several kilobytes, so that a write can fail half-way.
std::unique_ptr<TJSONObject> LargeDocument()
{
    // Checks how TJSONObject's LoadFromFile and SaveToFile meet the file system. A load of a
    // missing path, a folder or a special file throws EFileError naming the file. A failed save,
    // whether from a read-only folder, a size limit, a text the writer refuses or a target that is
    // no regular file, must keep the old bytes and leave no extra file. A successful save keeps
    // the mode, the owner and any symbolic link, and ANSI files round-trip byte for byte with CRLF
    // line ends.
    auto root = std::make_unique<TJSONObject>(nullptr);
    auto *list = GetArr(root.get(), "list", true);
    // 500 numbers (0.5, 1.5, … 499.5) make the text several kilobytes, well past the 1024-byte
    // limit in writeFailingHalfWayKeepsOldFile.
    for (int i = 0; i < 500; ++i)
        list->Items.Add(std::make_unique<TJSONNumber>(list, i + 0.5));
    return root;
}

} // namespace

class TestJsonFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void missingFileNamesTheFile();
    void saveCreatesMissingFolders();
    void ansiFileRoundTripsByteForByte();
    void everyByteSurvivesALoadAndASave_data();
    void everyByteSurvivesALoadAndASave();
    void readOnlyFolderFailsAndKeepsOldFile();
    void writeFailingHalfWayKeepsOldFile();
    void failingTextKeepsOldFile();
    void folderInPlaceOfFileFails();
    void saveLeavesWhatIsNoRegularFile_data();
    void saveLeavesWhatIsNoRegularFile();
    void saveWritesThroughALink();
    void saveRefusesAFileWithoutWritePermission_data();
    void saveRefusesAFileWithoutWritePermission();
    void saveKeepsTheMode();
    void saveAsRootKeepsTheUsersOwnership();
    void specialFilesDoNotRead_data() { SpecialFileCases(); }
    void specialFilesDoNotRead();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString Path(const QString &name) const { return m_dir->filePath(name); }
};

void TestJsonFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestJsonFile::missingFileNamesTheFile()
{
    TJSONObject object(nullptr);
    const QString path = Path(QStringLiteral("data/stuff.json"));
    try {
        // The load's message gives the full path but no reason.
        object.LoadFromFile(path);
        QFAIL("a missing file was read");
    } catch (const EFileError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Unable to open file \"%1\"").arg(path));
    }
}

void TestJsonFile::saveCreatesMissingFolders()
{
    const QString path = Path(QStringLiteral("a/b/c.json"));
    const auto object = ParsedObject("{\"x\" : 1}");
    // The save creates a and a/b first. The file gets CRLF line ends and a tab indent.
    object->SaveToFile(path);
    QCOMPARE(FileBytes(path), CrLfLines({"{", "\t\"x\" : 1", "}"}));
}

void TestJsonFile::ansiFileRoundTripsByteForByte()
{
    // Bytes above 0x7F in a single-byte code page, not UTF-8. Loading with AnsiCodePage reads them
    // as the accented letters checked below, and saving with the same encoding must give back the
    // same bytes.
    const QByteArray ansi = CrLfLines(
        {"{", "\t\"modname\" : \"N\xE9vtelen Mod\",", "\t\"\xE1rv\xEDz\" : [", "\t\t\"t\xFBr\xF5\"", "\t]", "}"});
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, ansi);
    TJSONObject object(nullptr);
    object.LoadFromFile(path, TJSONEncoding::AnsiCodePage);
    QCOMPARE(QString::fromStdString(GetStr(&object, "modname", {})), QStringLiteral(u"Névtelen Mod"));
    object.SaveToFile(path, TJSONEncoding::AnsiCodePage);
    QCOMPARE(FileBytes(path), ansi);
}

void TestJsonFile::everyByteSurvivesALoadAndASave_data()
{
    QTest::addColumn<QByteArray>("file");
    // The bytes the writer escapes stand in the file as it writes them.
    const QByteArray escapes[][2] = {{"\b", "\\b"}, {"\t", "\\t"},  {"\n", "\\n"}, {"\f", "\\f"},
                                     {"\r", "\\r"}, {"\"", "\\\""}, {"/", "\\/"},  {"\\", "\\\\"}};
    // 256 rows, one per byte value. A byte the writer escapes is put in as its escape, so a load
    // and a save must reproduce the file exactly; byte 0x0A, for example, becomes a backslash
    // followed by n.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        QByteArray text(1, char(byte));
        for (const auto &[plain, escaped] : escapes) {
            if (text == plain)
                text = escaped;
        }
        // The byte stands as the whole key and between a and z in the value.
        QTest::addRow("0x%02X", byte) << "{\r\n\t\"" + text + "\" : \"a" + text + "z\"\r\n}";
    }
}

// Whatever byte the file holds, in a key or a value, a save writes it back.
void TestJsonFile::everyByteSurvivesALoadAndASave()
{
    QFETCH(QByteArray, file);
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, file);
    TJSONObject object(nullptr);
    object.LoadFromFile(path, TJSONEncoding::AnsiCodePage);
    object.SaveToFile(path, TJSONEncoding::AnsiCodePage);
    QCOMPARE(FileBytes(path), file);
}

void TestJsonFile::readOnlyFolderFailsAndKeepsOldFile()
{
    const QString folder = Path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/stuff.json");
    WriteFile(path, "old");
    // The outer folder lets others read and search it, so the save under UnprivilegedFs can still
    // reach locked. locked itself loses its write bit, so no temporary file can be made there.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const auto object = ParsedObject("{\"x\" : 1}");
    try {
        // Scoped inside the try, so it ends before the folder's permissions are restored below.
        const UnprivilegedFs asOrdinaryUser;
        object->SaveToFile(path);
        QFAIL("saved into a read-only folder");
    } catch (const EFileError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Unable to create file \"%1\"").arg(path)),
                 error.what());
    }
    // Write access comes back so the old file can be read and the temporary folder removed.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(FileBytes(path), QByteArray("old"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stuff.json")});
}

void TestJsonFile::writeFailingHalfWayKeepsOldFile()
{
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, "old");
    const auto object = LargeDocument();
    try {
        // While diskNearlyFull lives, writing past 1024 bytes fails, which the document's size
        // ensures half-way through.
        const FileSizeLimit diskNearlyFull(1024);
        object->SaveToFile(path);
        QFAIL("the write did not fail");
    } catch (const EFileError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Unable to write file \"%1\"").arg(path)),
                 error.what());
        // The system's reason, not "Unknown error".
        QVERIFY2(QByteArray(error.what()).endsWith(": " + QByteArray(std::strerror(EFBIG))), error.what());
    }
    QCOMPARE(FileBytes(path), QByteArray("old"));
    // Only the target is left; the half-written temporary file is gone.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stuff.json")});
}

void TestJsonFile::failingTextKeepsOldFile()
{
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, "old");
    TJSONObject object(nullptr);
    // A name with no value after it, which the writer refuses with EJSONObjectException, so the
    // old file must stay.
    object.Names.Add(std::make_unique<TJSONString>(&object, "lonely"));
    QVERIFY_THROWS_EXCEPTION(EJSONObjectException, object.SaveToFile(path));
    QCOMPARE(FileBytes(path), QByteArray("old"));
}

void TestJsonFile::folderInPlaceOfFileFails()
{
    const QString path = Path(QStringLiteral("stuff.json"));
    // A folder stands where the file would be.
    QVERIFY(QDir().mkpath(path));
    const auto object = ParsedObject("{}");
    QVERIFY_THROWS_EXCEPTION(EFileError, object->SaveToFile(path));
    // Both a save and a load refuse, and the folder is left as it was.
    QVERIFY_THROWS_EXCEPTION(EFileError, object->LoadFromFile(path));
    QVERIFY(QFileInfo(path).isDir());
}

void TestJsonFile::saveLeavesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("throughALink");
    QTest::newRow("FIFO") << QStringLiteral("fifo") << false;
    QTest::newRow("link to a FIFO") << QStringLiteral("fifo") << true;
    QTest::newRow("device") << QStringLiteral("device") << false;
    QTest::newRow("link to a device") << QStringLiteral("device") << true;
}

// Renamed over, such a file would be gone: a device node of the system's,
// the pipe that another program reads.
void TestJsonFile::saveLeavesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughALink);
    const QString special = Path(QStringLiteral("special"));
    const QByteArray specialName = QFile::encodeName(special);
    // The row's kind picks a named pipe or a character device.
    const mode_t type = kind == QStringLiteral("fifo") ? S_IFIFO : S_IFCHR;
    // A node of the same device as /dev/null, which a fault here must not destroy.
    if (::mknod(specialName.constData(), type | 0666, type == S_IFCHR ? makedev(1, 3) : 0) != 0)
        QSKIP("only root may make a device node");
    // In the link rows the save is given a symbolic link, which it follows to the special node.
    const QString path = throughALink ? Path(QStringLiteral("stuff.json")) : special;
    if (throughALink)
        QVERIFY(QFile::link(special, path));
    try {
        ParsedObject("{}")->SaveToFile(path);
        QFAIL("replaced what is no regular file");
    } catch (const EFileError &error) {
        // The refusal comes before any temporary file is made, with "Not a regular file" as its
        // reason, both directly and through a link.
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Unable to create file \"%1\": Not a regular file").arg(path));
    }
    struct stat after
    {};
    // lstat looks at the node itself, not through a link, to show it still has its type.
    QCOMPARE(::lstat(specialName.constData(), &after), 0);
    QCOMPARE(after.st_mode & S_IFMT, type);
    QVERIFY(!throughALink || QFileInfo(path).isSymLink());
    // Only the special node remains, plus the link in the link rows: no temporary file is left.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
        throughALink ? 2 : 1);
}

void TestJsonFile::saveWritesThroughALink()
{
    const QString real = Path(QStringLiteral("real/stuff.json"));
    const QString link = Path(QStringLiteral("data/stuff.json"));
    WriteFile(real, "old");
    QVERIFY(QDir().mkpath(Path(QStringLiteral("data"))));
    // A relative link target, resolved from the link's own folder.
    QVERIFY(QFile::link(QStringLiteral("../real/stuff.json"), link));
    ParsedObject("{\"x\" : 1}")->SaveToFile(link);
    QVERIFY(QFileInfo(link).isSymLink());
    // The link still points at the same file, so the save replaced the target and not the link.
    QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
    QCOMPARE(FileBytes(real), CrLfLines({"{", "\t\"x\" : 1", "}"}));
    // The temporary file was renamed in the target's folder, and is gone.
    QCOMPARE(QDir(Path(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("stuff.json")});
    QCOMPARE(QDir(Path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("stuff.json")});
}

void TestJsonFile::saveRefusesAFileWithoutWritePermission_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ordinaryUser");

    // Root may write any file: a read-only one is still kept.
    QTest::newRow("read-only") << 0444 << false;
    QTest::newRow("read-only, ordinary user") << 0444 << true;
    // The file is the user's own with 0644 unless the test runs as root, so this row needs root.
    QTest::newRow("another user's file") << 0644 << true;
}

void TestJsonFile::saveRefusesAFileWithoutWritePermission()
{
    QFETCH(int, mode);
    QFETCH(bool, ordinaryUser);
    // Skips only the 0644 row when not root, because an ordinary run owns that file and may write
    // it.
    if (ordinaryUser && (mode & S_IWUSR) && ::geteuid() != 0)
        QSKIP("the file is the user's own unless the test runs as root");
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, "old");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
    // The folder is open to everyone, write included, so the refusal can come only from the file's
    // own mode.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    try {
        // Held in an optional so that UnprivilegedFs is entered only for the ordinaryUser rows and
        // ends with the try block.
        std::optional<UnprivilegedFs> asOrdinaryUser;
        if (ordinaryUser)
            asOrdinaryUser.emplace();
        ParsedObject("{}")->SaveToFile(path);
        QFAIL("replaced a file without write permission");
    } catch (const EFileError &error) {
        // The message carries the system's text for EACCES.
        QCOMPARE(
            QString::fromUtf8(error.what()),
            QStringLiteral("Unable to create file \"%1\": %2").arg(path, QString::fromUtf8(std::strerror(EACCES))));
    }
    QCOMPARE(FileBytes(path), QByteArray("old"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stuff.json")});
}

void TestJsonFile::saveKeepsTheMode()
{
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, "old");
    // An uncommon mode (owner read and write, group write only), so a save that fell back to a
    // default mode would show.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0620), 0);
    ParsedObject("{}")->SaveToFile(path);
    struct stat saved
    {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &saved), 0);
    // The 07777 mask keeps the permission and special bits and drops the file type.
    QCOMPARE(saved.st_mode & 07777, mode_t(0620));
    QCOMPARE(FileBytes(path), CrLfLines({"{", "}"}));
}

void TestJsonFile::saveAsRootKeepsTheUsersOwnership()
{
    if (::geteuid() != 0)
        QSKIP("only root can save a file that another user owns");
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, "old");
    const QByteArray name = QFile::encodeName(path);
    // Handing the file to Nobody makes its owner someone other than the root that saves it.
    QCOMPARE(::chown(name.constData(), UnprivilegedFs::Nobody, UnprivilegedFs::Nobody), 0);
    ParsedObject("{}")->SaveToFile(path);
    struct stat saved
    {};
    QCOMPARE(::stat(name.constData(), &saved), 0);
    // Both owner and group must carry over to the new file that replaces the old one.
    QCOMPARE(saved.st_uid, UnprivilegedFs::Nobody);
    QCOMPARE(saved.st_gid, gid_t(UnprivilegedFs::Nobody));
    // The user can still write it.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    const UnprivilegedFs asTheUser;
    // Opening the saved file for writing as that user shows it is still theirs to write.
    const int handle = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(handle >= 0);
    ::close(handle);
}

void TestJsonFile::specialFilesDoNotRead()
{
    QFETCH(QString, kind);
    const QString path = Path(QStringLiteral("stuff.json"));
    // Holds a TFifoFile when the kind needs one, so that its reader lives until the end of the
    // test.
    std::optional<TFifoFile> fifo;
    QVERIFY(PlaceSpecialFile(kind, path, fifo));
    TJSONObject object(nullptr);
    try {
        object.LoadFromFile(path);
        QFAIL("a special file was read");
    } catch (const EFileError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Unable to open file \"%1\"").arg(path));
    }
    // The load must not have opened the pipe in a way that left its reader stuck.
    QVERIFY(!fifo || !fifo->ReaderWasStuck());
}

QTEST_GUILESS_MAIN(TestJsonFile)
#include "tst_jsonfile.moc"
