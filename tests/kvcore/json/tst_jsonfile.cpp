// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder.h"
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "unprivilegedfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A document of several kilobytes, so that a write can fail half-way.
std::unique_ptr<TJSONObject> LargeDocument()
{
    auto root = std::make_unique<TJSONObject>(nullptr);
    auto *list = GetArr(root.get(), "list", true);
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
    void readOnlyFolderFailsAndKeepsOldFile();
    void writeFailingHalfWayKeepsOldFile();
    void failingTextKeepsOldFile();
    void folderInPlaceOfFileFails();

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
    object->SaveToFile(path);
    QCOMPARE(FileBytes(path), CrLfLines({"{", "\t\"x\" : 1", "}"}));
}

void TestJsonFile::ansiFileRoundTripsByteForByte()
{
    const QByteArray ansi = CrLfLines(
        {"{", "\t\"modname\" : \"N\xE9vtelen Mod\",", "\t\"\xE1rv\xEDz\" : [", "\t\t\"t\xFBr\xF5\"", "\t]", "}"});
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, ansi);
    TJSONObject object(nullptr);
    {
        const TJSONCodePageScope conversion;
        object.LoadFromFile(path);
    }
    QCOMPARE(QString::fromStdString(GetStr(&object, "modname", {})), QStringLiteral(u"Névtelen Mod"));
    {
        const TJSONCodePageScope conversion;
        object.SaveToFile(path);
    }
    QCOMPARE(FileBytes(path), ansi);
}

void TestJsonFile::readOnlyFolderFailsAndKeepsOldFile()
{
    const QString folder = Path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/stuff.json");
    WriteFile(path, "old");
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const auto object = ParsedObject("{\"x\" : 1}");
    try {
        const UnprivilegedFs asOrdinaryUser;
        object->SaveToFile(path);
        QFAIL("saved into a read-only folder");
    } catch (const EFileError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Unable to create file \"%1\"").arg(path)),
                 error.what());
    }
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
        const FileSizeLimit diskNearlyFull(1024);
        object->SaveToFile(path);
        QFAIL("the write did not fail");
    } catch (const EFileError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Unable to write file \"%1\"").arg(path)),
                 error.what());
    }
    QCOMPARE(FileBytes(path), QByteArray("old"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stuff.json")});
}

void TestJsonFile::failingTextKeepsOldFile()
{
    const QString path = Path(QStringLiteral("stuff.json"));
    WriteFile(path, "old");
    TJSONObject object(nullptr);
    object.Names.Add(std::make_unique<TJSONString>(&object, "lonely"));
    QVERIFY_THROWS_EXCEPTION(EJSONObjectException, object.SaveToFile(path));
    QCOMPARE(FileBytes(path), QByteArray("old"));
}

void TestJsonFile::folderInPlaceOfFileFails()
{
    const QString path = Path(QStringLiteral("stuff.json"));
    QVERIFY(QDir().mkpath(path));
    const auto object = ParsedObject("{}");
    QVERIFY_THROWS_EXCEPTION(EFileError, object->SaveToFile(path));
    QVERIFY_THROWS_EXCEPTION(EFileError, object->LoadFromFile(path));
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_GUILESS_MAIN(TestJsonFile)
#include "tst_jsonfile.moc"
