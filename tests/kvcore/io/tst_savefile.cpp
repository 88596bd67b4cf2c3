// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/savefile.h"
#include "kvcore/json/jsonexceptions.h"

#include "gamefolder.h"
#include "unprivilegedfs.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr rlim_t RoomOnDisk = 1024;

const QByteArray NewBytes(4 * RoomOnDisk, 'n');

// Whether the save said it had worked.
bool SavedWith(const QString &implementation, const QString &path)
{
    if (implementation == QStringLiteral("QSaveFile")) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(NewBytes) == NewBytes.size() && file.commit();
    }
    try {
        SaveFileAtomically(path, NewBytes.toStdString());
        return true;
    } catch (const EFileError &) {
        return false;
    }
}

} // namespace

// What the program relies on when it replaces a file, and QSaveFile does not
// give: the reason it has a replacement of its own.
class TestSaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void replacingAFile_data();
    void replacingAFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSaveFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSaveFile::replacingAFile_data()
{
    QTest::addColumn<QString>("implementation");
    QTest::addColumn<QString>("situation"); // "disk full", "read-only" or "another user's"
    QTest::addColumn<bool>("reportsSuccess");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ownedByRoot"); // else by the file's owner before

    const QString qSaveFile = QStringLiteral("QSaveFile");
    const QString ours = QStringLiteral("SaveFileAtomically");
    const QString diskFull = QStringLiteral("disk full");
    const QString readOnly = QStringLiteral("read-only");
    const QString anotherUsers = QStringLiteral("another user's");
    // A file cut short, and the save says it worked.
    QTest::newRow("disk full, QSaveFile") << qSaveFile << diskFull << true << NewBytes.first(RoomOnDisk) << false;
    QTest::newRow("disk full, ours") << ours << diskFull << false << QByteArray("old") << false;
    // As root, the rows below: a file nobody may write is replaced anyway,
    // and a user's file becomes root's.
    QTest::newRow("read-only, QSaveFile") << qSaveFile << readOnly << true << NewBytes << true;
    QTest::newRow("read-only, ours") << ours << readOnly << false << QByteArray("old") << false;
    QTest::newRow("another user's, QSaveFile") << qSaveFile << anotherUsers << true << NewBytes << true;
    QTest::newRow("another user's, ours") << ours << anotherUsers << true << NewBytes << false;
}

void TestSaveFile::replacingAFile()
{
    QFETCH(QString, implementation);
    QFETCH(QString, situation);
    QFETCH(bool, reportsSuccess);
    QFETCH(QByteArray, content);
    QFETCH(bool, ownedByRoot);
    if (situation != QStringLiteral("disk full") && ::geteuid() != 0)
        QSKIP("only root may replace such a file");
    const QString path = m_dir->filePath(QStringLiteral("stuff.json"));
    WriteFile(path, "old");
    const QByteArray name = QFile::encodeName(path);
    if (situation == QStringLiteral("read-only"))
        QCOMPARE(::chmod(name.constData(), 0444), 0);
    if (situation == QStringLiteral("another user's"))
        QCOMPARE(::chown(name.constData(), UnprivilegedFs::Nobody, UnprivilegedFs::Nobody), 0);
    struct stat before
    {};
    QCOMPARE(::stat(name.constData(), &before), 0);

    std::optional<FileSizeLimit> diskNearlyFull;
    if (situation == QStringLiteral("disk full"))
        diskNearlyFull.emplace(RoomOnDisk);
    const bool saved = SavedWith(implementation, path);
    diskNearlyFull.reset();

    QCOMPARE(saved, reportsSuccess);
    QCOMPARE(FileBytes(path), content);
    struct stat after
    {};
    QCOMPARE(::stat(name.constData(), &after), 0);
    QCOMPARE(after.st_uid, ownedByRoot ? uid_t(0) : before.st_uid);
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
