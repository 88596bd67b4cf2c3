// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder.h"
#include "kvcore/app/copynumber.h"
#include "kvcore/app/gamefolders.h"
#include "kvcore/app/screenfit.h"

#include <QTemporaryDir>
#include <QTest>

// Qt Test case for the game-folder helpers: the list of remembered folders, finding and copying
// the installed sample, numbering running copies, and fitting a window rectangle onto a screen.
// Each private slot runs as one test, and each `_data` slot supplies the rows for the slot of the
// same name.
class TestGameFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recentFoldersLatestFirst();
    void lastGameFolderSkipsWhatIsNoLongerOne();
    void installedSample_data();
    void installedSample();
    void sampleCopyKeepsTheUsersEdits();
    void copiesAreNumbered();
    void fitInto_data();
    void fitInto();
};

void TestGameFolders::recentFoldersLatestFirst()
{
    // Created first and held to the end of the test, so that every call below runs while it
    // exists.
    TGameFolder game;
    // Remembers ten folders, `/games/1` through `/games/10`, oldest first.
    for (int i = 1; i <= 10; ++i)
        RememberGameFolder(QStringLiteral("/games/%1").arg(i));
    // This path names `/games/4` again, only written another way. The expectation lists 4 once and
    // at the front, so the path is normalised and a folder remembered twice moves up instead of
    // being added a second time.
    RememberGameFolder(QStringLiteral("/games/5/../4"));
    // Kept whole, as the system writes them from its root ("Z:/games/4" under Wine).
    QStringList latestFirst;
    // The expected order is 4 first, then 10 down to 5, then 3. Only eight folders remain, so the
    // two oldest, 1 and 2, are no longer listed.
    for (const int number : {4, 10, 9, 8, 7, 6, 5, 3})
        latestFirst.append(QFileInfo(QStringLiteral("/games/%1").arg(number)).absoluteFilePath());
    QCOMPARE(RecentGameFolders(), latestFirst);
}

void TestGameFolders::lastGameFolderSkipsWhatIsNoLongerOne()
{
    TGameFolder game;
    // Nothing has been remembered yet, so there is no last folder.
    QCOMPARE(LastGameFolder(), std::nullopt);
    QTemporaryDir others;
    // Only `old` gets a `data/stuff.json`; `gone` is never created on disk.
    WriteFile(others.filePath(QStringLiteral("old/data/stuff.json")), "{}");
    RememberGameFolder(others.filePath(QStringLiteral("old")));
    // `gone` is remembered last, yet the expected answer is `old`: the newest entry is passed over
    // because it is not a game folder.
    RememberGameFolder(others.filePath(QStringLiteral("gone")));
    QCOMPARE(LastGameFolder(), std::optional<QString>(others.filePath(QStringLiteral("old"))));
}

void TestGameFolders::installedSample_data()
{
    QTest::addColumn<QString>("sample");  // from the installation's root; empty: none
    QTest::addColumn<QString>("program"); // the programs' folder, likewise
    // On Windows the sample sits inside the programs' folder. On Linux it sits under `usr/share`
    // while the programs are in `usr/bin`. In the build tree there is no sample at all.
    QTest::newRow("beside the programs, as on Windows")
        << QStringLiteral("Karvelin/demo") << QStringLiteral("Karvelin");
    QTest::newRow("under share, as on Linux") << QStringLiteral("usr/share/karvelin/demo") << QStringLiteral("usr/bin");
    QTest::newRow("none, as in the build") << QString() << QStringLiteral("build/src/karvelin");
}

void TestGameFolders::installedSample()
{
    QFETCH(QString, sample);
    QFETCH(QString, program);
    QTemporaryDir root;
    // The programs' folder must exist, because the lookup starts from it.
    QVERIFY(QDir().mkpath(root.filePath(program)));
    // The sample is created only when the row names one, and its `data/stuff.json` is what makes
    // it a sample folder.
    if (!sample.isEmpty())
        WriteFile(root.filePath(sample + QStringLiteral("/data/stuff.json")), "{}");
    // Expects the sample's full path under the temporary root, or an empty string when the row has
    // none.
    QCOMPARE(InstalledSampleFolder(root.filePath(program)), sample.isEmpty() ? QString() : root.filePath(sample));
}

void TestGameFolders::sampleCopyKeepsTheUsersEdits()
{
    QTemporaryDir dir;
    const QString installed = dir.filePath(QStringLiteral("demo"));
    const QString copy = dir.filePath(QStringLiteral("user/minta"));
    // The sample holds one file in each of two subfolders and one file at its root, so the copy
    // must walk the whole tree.
    WriteFile(installed + QStringLiteral("/data/stuff.json"), "{}");
    WriteFile(installed + QStringLiteral("/kvdata/map.png"), "png");
    WriteFile(installed + QStringLiteral("/Brondal.exe"), "game");
    // The target's parent `user` does not exist yet, so a successful copy also creates the missing
    // folders.
    QVERIFY(CopyGameFolder(installed, copy));
    for (const QString &file :
         {QStringLiteral("data/stuff.json"), QStringLiteral("kvdata/map.png"), QStringLiteral("Brondal.exe")})
        QCOMPARE(FileBytes(copy + u'/' + file), FileBytes(installed + u'/' + file));
    // Stands in for the user's edit of the copied data file.
    WriteFile(copy + QStringLiteral("/data/stuff.json"), "{\"modname\" : \"Saját\"}");
    // Copying again over an existing copy leaves the edited data file untouched.
    QVERIFY(CopyGameFolder(installed, copy));
    QCOMPARE(FileBytes(copy + QStringLiteral("/data/stuff.json")), QByteArray("{\"modname\" : \"Saját\"}"));
    // A copy broken off before its data file is made again.
    QVERIFY(QFile::remove(copy + QStringLiteral("/data/stuff.json")));
    // Also spoils the program file, so the next step shows whether files other than the missing
    // data file are written again.
    WriteFile(copy + QStringLiteral("/Brondal.exe"), "half");
    QVERIFY(CopyGameFolder(installed, copy));
    // The program file is back to its installed bytes, so a copy that lacks its data file is
    // copied over in full.
    QCOMPARE(FileBytes(copy + QStringLiteral("/Brondal.exe")), QByteArray("game"));
    QVERIFY(IsGameFolder(copy));
    // A source that does not exist makes the copy fail.
    QVERIFY(!CopyGameFolder(dir.filePath(QStringLiteral("nothing")), dir.filePath(QStringLiteral("user/empty"))));
}

void TestGameFolders::copiesAreNumbered()
{
    TGameFolder game;
    // Each object is kept alive in the vector, so the ones made later see the earlier numbers as
    // taken and get 0, 1 and 2 in turn.
    std::vector<std::unique_ptr<TCopyNumber>> copies;
    for (int i = 0; i < 3; ++i) {
        copies.push_back(std::make_unique<TCopyNumber>());
        QCOMPARE(copies.back()->Number(), i);
    }
    // The second copy ended: the next one takes its place.
    copies[1].reset();
    // Numbers 0 and 2 are still held, so a new object reuses the freed 1 instead of going on to 3.
    QCOMPARE(TCopyNumber().Number(), 1);
}

void TestGameFolders::fitInto_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1280, 680); // 1920 × 1080 at 150 %, less the task bar
    QTest::newRow("fits") << QRect(100, 50, 800, 600) << screen << QRect(100, 50, 800, 600);
    // The frame's height of 1000 is more than the screen's 680. It is cut to 680 and moved to y 0,
    // while x and the width stay as they were.
    QTest::newRow("taller than the screen") << QRect(100, 50, 800, 1000) << screen << QRect(100, 0, 800, 680);
    // The frame is larger than the screen both ways, so it becomes the whole available area.
    QTest::newRow("larger every way") << QRect(-20, -30, 1920, 1040) << screen << QRect(0, 0, 1280, 680);
    // The frame spans x 1000–1800 and y 500–1100, past the right edge at 1280 and the bottom at
    // 680. It keeps its size and is moved back to x 1280−800 = 480 and y 680−600 = 80.
    QTest::newRow("past the right and the bottom") << QRect(1000, 500, 800, 600) << screen << QRect(480, 80, 800, 600);
    // The frame lies wholly to the right of the area, at x 2000. It is pulled back exactly as in
    // the last row: x becomes 480, and its bottom at 700 is past 680, so y becomes 80.
    QTest::newRow("on a screen that is gone") << QRect(2000, 100, 800, 600) << screen << QRect(480, 80, 800, 600);
    // The available area spans x −1280 to 0, so the frame's right edge is placed at 0, which gives
    // x −800. Its y range of 100–700 already lies within 40–1040, so y is kept.
    QTest::newRow("a second screen left of the first")
        << QRect(100, 100, 800, 600) << QRect(-1280, 40, 1280, 1000) << QRect(-800, 100, 800, 600);
}

void TestGameFolders::fitInto()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(FitInto(frame, available), fitted);
}

QTEST_MAIN(TestGameFolders)
#include "tst_gamefolders.moc"
