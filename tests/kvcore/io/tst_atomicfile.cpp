// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/atomicfile.h"
#include "kvcore/json/jsonexceptions.h"

#include "gamefolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

// The replacement of a file through the system's own calls, on each system:
// the new content or the old one, never a mix, and no temporary file left.
class TestAtomicFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks TAtomicFile, which creates a temporary file beside its target when constructed and
    // replaces the target only on Commit. Content arrives through Write, or by renaming another
    // file over TemporaryName. Until Commit the target keeps its old bytes, and leaving scope
    // without Commit keeps the old file. A read-only target or a folder makes the constructor
    // throw EFileError before anything is written. Each test gets a new temporary folder with a
    // Hungarian name, and FolderEntries lists its files, hidden and system ones included, to show
    // that no temporary file stays behind.
    void init();
    void replaces_data();
    void replaces();
    void readOnlyFileIsRefusedAndKept();
    void folderInTheTargetsPlaceIsRefusedAndKept();
    void unfinishedReplacementKeepsTheOldFile();

private:
    QStringList FolderEntries() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestAtomicFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A Hungarian folder name, which no single-byte code page but 1250 spells.
    m_folder = m_dir->filePath(QStringLiteral(u"Játékok ő"));
    QVERIFY(QDir().mkpath(m_folder));
}

QStringList TestAtomicFile::FolderEntries() const
{
    return QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

void TestAtomicFile::replaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("old"); // empty: no file before
    QTest::addColumn<bool>("byName");    // the content written through the temporary file's name
    QTest::newRow("new file") << QStringLiteral("kapu.json") << QByteArray() << false;
    QTest::newRow("existing file") << QStringLiteral("kapu.json") << QByteArray("old content, longer than new")
                                   << false;
    QTest::newRow("Hungarian name") << QStringLiteral(u"őrtorony ű.json") << QByteArray("old") << false;
    QTest::newRow("written by name") << QStringLiteral("mod.zip") << QByteArray("old") << true;
}

void TestAtomicFile::replaces()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, old);
    QFETCH(bool, byName);
    const QString target = m_folder + QLatin1Char('/') + name;
    if (!old.isEmpty())
        WriteFile(target, old);
    {
        TAtomicFile file(target);
        QVERIFY(file.TemporaryName().startsWith(m_folder + QLatin1Char('/')));
        QVERIFY(QFile::exists(file.TemporaryName()));
        if (byName) {
            // As libzip does: a file of its own, renamed over the temporary one.
            const QString other = m_folder + QStringLiteral("/other.tmp");
            WriteFile(other, "new");
            std::filesystem::rename(other.toStdU16String(), file.TemporaryName().toStdU16String());
        } else {
            file.Write("ne");
            file.Write("w");
        }
        QCOMPARE(QFile::exists(target), !old.isEmpty());
        if (!old.isEmpty())
            QCOMPARE(FileBytes(target), old);
        file.Commit();
    }
    QCOMPARE(FileBytes(target), QByteArray("new"));
    QCOMPARE(FolderEntries(), QStringList{name});
}

void TestAtomicFile::readOnlyFileIsRefusedAndKept()
{
    const QString target = m_folder + QStringLiteral("/locked.json");
    WriteFile(target, "kept");
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    try {
        TAtomicFile file(target);
        QFAIL("a read-only file was opened for replacing");
    } catch (const EFileError &error) {
        QVERIFY2(
            QString::fromUtf8(error.what()).startsWith(QStringLiteral("Unable to create file \"%1\": ").arg(target)),
            error.what());
    }
    QCOMPARE(FileBytes(target), QByteArray("kept"));
    QCOMPARE(FolderEntries(), QStringList{QStringLiteral("locked.json")});
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// Refused before anything is written, with the same reason on each system.
void TestAtomicFile::folderInTheTargetsPlaceIsRefusedAndKept()
{
    const QString target = m_folder + QStringLiteral("/data");
    WriteFile(target + QStringLiteral("/stuff.json"), "kept");
    try {
        TAtomicFile file(target);
        QFAIL("a folder was opened for replacing");
    } catch (const EFileError &error) {
        QCOMPARE(
            QString::fromUtf8(error.what()),
            QStringLiteral("Unable to create file \"%1\": %2").arg(target, QString::fromUtf8(std::strerror(EISDIR))));
    }
    QCOMPARE(FileBytes(target + QStringLiteral("/stuff.json")), QByteArray("kept"));
    QCOMPARE(FolderEntries(), QStringList());
}

void TestAtomicFile::unfinishedReplacementKeepsTheOldFile()
{
    const QString target = m_folder + QStringLiteral("/kapu.json");
    WriteFile(target, "old");
    {
        TAtomicFile file(target);
        file.Write("half of the new");
    }
    QCOMPARE(FileBytes(target), QByteArray("old"));
    QCOMPARE(FolderEntries(), QStringList{QStringLiteral("kapu.json")});
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
