// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/quotedinput.h"

#include <QTest>

class TestQuotedInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutsAfterAHundredCharacters_data();
    void cutsAfterAHundredCharacters();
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
    QTest::newRow("UTF-8 is never split") << o.repeated(150) << o.repeated(100) + ellipsis;
    QTest::newRow("a hundred UTF-8 characters") << o.repeated(100) << o.repeated(100);
    // Code-page bytes that look like the middle of UTF-8 characters.
    QTest::newRow("code-page bytes") << QByteArray(1000, '\x8A') << QByteArray(400, '\x8A') + ellipsis;
    QTest::newRow("megabytes") << QByteArray(4 << 20, 'z') << QByteArray(100, 'z') + ellipsis;
}

void TestQuotedInput::cutsAfterAHundredCharacters()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, quoted);
    QCOMPARE(QByteArray::fromStdString(QuotedInput(input.toStdString())), quoted);
}

QTEST_GUILESS_MAIN(TestQuotedInput)
#include "tst_quotedinput.moc"
