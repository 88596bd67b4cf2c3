// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/messagecut.h"

#include <QTest>

// CutForMessage counts QChar units, so a character made of two halves counts as two.
class TestMessageCut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutsAfterOneHundredCharacters_data();
    void cutsAfterOneHundredCharacters();
};

void TestMessageCut::cutsAfterOneHundredCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");

    const QString hundred = QString(100, QLatin1Char('a'));
    // U+1F600, two QChars.
    const QString wide = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("exactly one hundred") << hundred << hundred;
    // A hundred and one characters keep the first hundred and gain a trailing "…".
    QTest::newRow("one more") << hundred + QLatin1Char('b') << hundred + QStringLiteral("…");
    QTest::newRow("megabytes") << QString(4 * 1024 * 1024, QLatin1Char('c'))
                               << QString(100, QLatin1Char('c')) + QStringLiteral("…");
    // The 99 a's put the two halves at units 100 and 101; rather than keep a lone half, the whole
    // character goes, leaving 99 a's before "…".
    QTest::newRow("a character of two halves across the cut") << QString(99, QLatin1Char('a')) + wide + QLatin1Char('b')
                                                              << QString(99, QLatin1Char('a')) + QStringLiteral("…");
    // With 98 a's the pair ends exactly at unit 100, so it stays whole and only the "b" is cut.
    QTest::newRow("a character of two halves before the cut")
        << QString(98, QLatin1Char('a')) + wide + QLatin1Char('b')
        << QString(98, QLatin1Char('a')) + wide + QStringLiteral("…");
}

void TestMessageCut::cutsAfterOneHundredCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(CutForMessage(text), quoted);
}

QTEST_GUILESS_MAIN(TestMessageCut)
#include "tst_messagecut.moc"
