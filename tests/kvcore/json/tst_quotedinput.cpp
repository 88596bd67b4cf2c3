// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/quotedinput.h"

#include <QTest>

// QuotedInput has a form on UTF-8 bytes and one on QString; both keep at most a hundred
// characters, then add "…".
class TestQuotedInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutsAfterAHundredCharacters_data();
    void cutsAfterAHundredCharacters();
    void unicodeTextIsCutTheSameWay_data();
    void unicodeTextIsCutTheSameWay();
};

void TestQuotedInput::cutsAfterAHundredCharacters_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("quoted");

    const QByteArray ellipsis("\u2026");
    const QByteArray o("\u0151"); // two bytes in UTF-8
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("a hundred characters") << QByteArray(100, 'a') << QByteArray(100, 'a');
    QTest::newRow("a hundred and one") << QByteArray(101, 'a') << QByteArray(100, 'a') + ellipsis;
    // 150 two-byte characters keep 100 characters, 200 bytes, before the ellipsis, so the count is
    // of characters and no sequence is cut in half.
    QTest::newRow("UTF-8 is never split") << o.repeated(150) << o.repeated(100) + ellipsis;
    QTest::newRow("a hundred UTF-8 characters") << o.repeated(100) << o.repeated(100);
    // Code-page bytes that look like the middle of UTF-8 characters.
    QTest::newRow("code-page bytes") << QByteArray(1000, '\x8A') << QByteArray(400, '\x8A') + ellipsis;
    QTest::newRow("megabytes") << QByteArray(4 << 20, 'z') << QByteArray(100, 'z') + ellipsis;
    // A NUL would end the message where it stands; a control byte would act on a terminal.
    QTest::newRow("control bytes") << QByteArray("1\0\x1B[2J\x7F", 7) << QByteArray("1\\x00\\x1B[2J\\x7F");
    // The first NUL, written as the four bytes "\x00", counts as the hundredth character; the
    // second falls past the cut, so "…" follows.
    QTest::newRow("control bytes count as one character")
        << QByteArray(99, 'a') + QByteArray(2, '\0') << QByteArray(99, 'a') + "\\x00" + ellipsis;
}

void TestQuotedInput::cutsAfterAHundredCharacters()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, quoted);
    QCOMPARE(QByteArray::fromStdString(QuotedInput(input.toStdString())), quoted);
}

void TestQuotedInput::unicodeTextIsCutTheSameWay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");

    const QString hundred = QString(100, QLatin1Char('a'));
    // U+1F600: one character, two QChars.
    const QString wide = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("exactly one hundred") << hundred << hundred;
    QTest::newRow("one more") << hundred + QLatin1Char('b') << hundred + QStringLiteral("…");
    QTest::newRow("megabytes") << QString(4 * 1024 * 1024, QLatin1Char('c'))
                               << QString(100, QLatin1Char('c')) + QStringLiteral("…");
    // Unlike CutForMessage, this form counts the two halves as one character: 99 a's plus the pair
    // make exactly 100, kept whole, and the "b" is cut.
    QTest::newRow("a character of two halves is the hundredth")
        << QString(99, QLatin1Char('a')) + wide + QLatin1Char('b')
        << QString(99, QLatin1Char('a')) + wide + QStringLiteral("…");
    // 98 a's, the pair and "b" make 100 characters, so nothing is cut.
    QTest::newRow("a character of two halves counts once") << QString(98, QLatin1Char('a')) + wide + QLatin1Char('b')
                                                           << QString(98, QLatin1Char('a')) + wide + QLatin1Char('b');
}

void TestQuotedInput::unicodeTextIsCutTheSameWay()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(QuotedInput(text), quoted);
}

QTEST_GUILESS_MAIN(TestQuotedInput)
#include "tst_quotedinput.moc"
