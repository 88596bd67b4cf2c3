// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder.h"
#include "kvcore/io/filefailure.h"
#include "kvcore/io/readfile.h"
#include "kvcore/io/savefile.h"
#include "kvcore/json/jsonexceptions.h"

#include <QTest>

#include <functional>

// A failure with a file is told in Hungarian, naming the file in the
// system's own form and saying why.
class TestFileFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks that FailureText turns an EFileError from ReadWholeFile or SaveFileAtomically into a
    // Hungarian sentence. The sentence names the file with native separators, gives the reason (a
    // missing file, or a folder in its place) and picks the article "a" or "az" by the name's
    // first sound, as the "ablak" row shows. Each row runs its step from inside a TGameFolder
    // after a data folder has been made. Any other exception, and an EFileError with another text,
    // comes back as its what() text unchanged.
    void failuresSayWhy_data();
    void failuresSayWhy();
    void otherFailuresSayWhatTheySay();
};

void TestFileFailure::failuresSayWhy_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<std::function<void(const QString &)>>("step");
    QTest::addColumn<QString>("told"); // %1: the file as the system writes it
    const auto read = [](const QString &file) { ReadWholeFile(file); };
    const auto save = [](const QString &file) { SaveFileAtomically(file, "{}"); };
    QTest::newRow("missing") << QStringLiteral("data/stuff.json") << std::function<void(const QString &)>(read)
                             << QStringLiteral("Nem nyitható meg a %1: a fájl nem létezik.");
    QTest::newRow("a name read with az") << QStringLiteral("ablak/stuff.json")
                                         << std::function<void(const QString &)>(read)
                                         << QStringLiteral("Nem nyitható meg az %1: a fájl nem létezik.");
    QTest::newRow("a folder read") << QStringLiteral("data") << std::function<void(const QString &)>(read)
                                   << QStringLiteral("Nem nyitható meg a %1: ez egy mappa.");
    QTest::newRow("a folder written over") << QStringLiteral("data") << std::function<void(const QString &)>(save)
                                           << QStringLiteral("Nem hozható létre a %1: ez egy mappa.");
}

void TestFileFailure::failuresSayWhy()
{
    QFETCH(QString, file);
    QFETCH(std::function<void(const QString &)>, step);
    QFETCH(QString, told);
    // Named from the game folder, as the editor names its files.
    const TGameFolder game;
    QVERIFY(QDir().mkpath(QStringLiteral("data")));
    try {
        step(file);
        QFAIL("the step did not fail");
    } catch (const EFileError &failure) {
        QCOMPARE(FailureText(failure), told.arg(QDir::toNativeSeparators(file)));
    }
}

void TestFileFailure::otherFailuresSayWhatTheySay()
{
    QCOMPARE(FailureText(std::runtime_error("Read beyond end of stream")), QStringLiteral("Read beyond end of stream"));
    QCOMPARE(FailureText(EFileError("Unable to create directory \"x\"")),
             QStringLiteral("Unable to create directory \"x\""));
}

QTEST_MAIN(TestFileFailure)
#include "tst_filefailure.moc"
