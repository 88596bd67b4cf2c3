// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsonexceptions.h"
#include "kvcore/modpacker/modfilename.h"

#include "jsontestutil.h"

#include <QTest>

class TestModFileName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void suggestedName_data();
    void suggestedName();
    void memberOfAnotherType_data();
    void memberOfAnotherType();
};

void TestModFileName::suggestedName_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("name");

    // Author and name join as "author - name.zip". A missing name takes a fixed default, an empty
    // author counts as absent, and keys match whatever their case.
    QTest::newRow("author and name") << QByteArray("{\"modauthor\":\"Kata\",\"modname\":\"Hajó\"}")
                                     << QStringLiteral("Kata - Hajó.zip");
    QTest::newRow("name only") << QByteArray("{\"modname\":\"Hajó\"}") << QStringLiteral("Hajó.zip");
    QTest::newRow("neither") << QByteArray("{}") << QStringLiteral("Névtelen Mod.zip");
    QTest::newRow("author only") << QByteArray("{\"modauthor\":\"Kata\"}") << QStringLiteral("Kata - Névtelen Mod.zip");
    QTest::newRow("empty author is absent")
        << QByteArray("{\"modauthor\":\"\",\"modname\":\"Hajó\"}") << QStringLiteral("Hajó.zip");
    QTest::newRow("keys in another case")
        << QByteArray("{\"ModAuthor\":\"Kata\",\"MODNAME\":\"Hajó\"}") << QStringLiteral("Kata - Hajó.zip");
    // Both "/" and "\\" become underscores while dots stay, so "../.." ends as ".._..".
    QTest::newRow("a path stays a name") << QByteArray("{\"modauthor\":\"../..\",\"modname\":\"a/b\\\\c\"}")
                                         << QStringLiteral(".._.. - a_b_c.zip");
    // The "C" is kept, and each of the eight characters after it (the seven reserved signs and the
    // tab) becomes one underscore.
    QTest::newRow("forbidden characters")
        << QByteArray("{\"modname\":\"C:*?\\\"<>|\\t\"}") << QStringLiteral("C________.zip");
}

void TestModFileName::suggestedName()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, name);
    // The parsed object is a temporary that lives until the end of the full expression, which is
    // long enough for the call.
    QCOMPARE(SuggestedModFileName(ParsedObject(document).get()), name);
}

void TestModFileName::memberOfAnotherType_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("author a number") << QByteArray("{\"modauthor\":1,\"modname\":\"Hajó\"}");
    QTest::newRow("name an object") << QByteArray("{\"modname\":{}}");
}

void TestModFileName::memberOfAnotherType()
{
    QFETCH(QByteArray, document);
    // A member of the wrong type throws EInvalidCast. It is not treated as absent and given the
    // default.
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, SuggestedModFileName(ParsedObject(document).get()));
}

QTEST_GUILESS_MAIN(TestModFileName)
#include "tst_modfilename.moc"
