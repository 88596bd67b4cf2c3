// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/writabletext.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

#include <QTest>

// Checks the message UnwritableTextMessage builds for text a file cannot store.
class TestWritableText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textTheFileCannotHoldIsNamed_data();
    void textTheFileCannotHoldIsNamed();
};

void TestWritableText::textTheFileCannotHoldIsNamed_data()
{
    QTest::addColumn<QByteArray>("before"); // UTF-8 JSON: what the document held
    QTest::addColumn<QByteArray>("text");   // UTF-8 JSON: what comes in
    // Each row pairs the already held document with the incoming one.
    QTest::addColumn<QString>("message");   // empty: it can be written

    const QByteArray empty = "{}";
    QTest::newRow("Hungarian letters") << empty << QByteArray(R"({"Őrház" : ["Ünnepi kalap", "ő ű"]})") << QString();
    QTest::newRow("escaped controls") << empty << QByteArray("{\"a\" : \"\\b\\t\\n\\f\\r\"}") << QString();
    // A character outside Windows-1250 is named in quotes together with the code page.
    QTest::newRow("a letter of another script")
        << empty << QByteArray(R"({"a" : "Vár 漢"})")
        << QStringLiteral("A(z) „漢” nem írható a fájl kódlapjába (Windows-1250).");
    // Each offending character is listed once, in order of first appearance. Keys are included, so
    // "漢" from the key and the array appears only once.
    QTest::newRow("each once, as they stand, keys too")
        << empty << QByteArray(R"({"漢" : ["字", "🏰", "漢"]})")
        << QStringLiteral("A(z) „漢”, „字”, „🏰” nem írható a fájl kódlapjába (Windows-1250).");
    QTest::newRow("a letter of another code page")
        << empty << QByteArray(R"({"a" : "ā"})")
        << QStringLiteral("A(z) „ā” nem írható a fájl kódlapjába (Windows-1250).");
    // The explicit length of 13 keeps the embedded NUL; without it the array would end at the NUL.
    QTest::newRow("NUL") << empty << QByteArray("{\"a\" : \"x\0y\"}", 13)
                         << QStringLiteral("A(z) U+0000 vezérlőkarakter nem írható a fájlba.");
    QTest::newRow("escape character in a key") << empty << QByteArray("{\"\x1B[2J\" : 1}")
                                               << QStringLiteral("A(z) U+001B vezérlőkarakter nem írható a fájlba.");
    // Characters already in the held document are accepted again, so U+0001 and "漢" pass here.
    QTest::newRow("what the file held already")
        << QByteArray("{\"a\" : \"\x01 漢\"}") << QByteArray("{\"b\" : \"漢\x01\"}") << QString();
    // U+0001 was held but U+0002 is new, so only U+0002 is reported.
    QTest::newRow("what it brings beside") << QByteArray("{\"a\" : \"\x01\"}") << QByteArray("{\"b\" : \"\x01\x02\"}")
                                           << QStringLiteral("A(z) U+0002 vezérlőkarakter nem írható a fájlba.");
}

void TestWritableText::textTheFileCannotHoldIsNamed()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    // Code-page rows depend on the system ANSI code page being CP1250, so they are skipped
    // elsewhere; control-character rows run anywhere.
    if (AnsiCodePageName() != "CP1250" && message.contains(QStringLiteral("kódlap")))
        QSKIP("the system's code page is not the game's Hungarian one");
    TJSONObject held(nullptr);
    ReadJSON(held, before.toStdString());
    TJSONObject value(nullptr);
    ReadJSON(value, text.toStdString());
    // No message becomes an empty string, which matches the rows that expect writable text.
    QCOMPARE(QString::fromStdString(UnwritableTextMessage(value, &held).value_or(std::string())), message);
}

QTEST_GUILESS_MAIN(TestWritableText)
#include "tst_writabletext.moc"
