// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonnameindex.h"

#include <QTest>

// Each private slot is run by QtTest as one test; a slot ending in _data fills the table of rows
// that the slot of the same name then reads with QFETCH, once per row.
class TestJsonValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookupByName_data();
    void lookupByName();
    void nameIndexAgreesWithByNameAsItGrows();
    void indexAccessorsReportTheIndex_data();
    void indexAccessorsReportTheIndex();
    void byteAtReadsLeastSignificantFirst();
    void mismatchedListsFailCountAndFind();
    void listOperationsWorkByIdentity();
    void exchangeSwapsMembersWithTheirKeys();
};

// The rows look up names in an object holding "Speed", "speed" and a two-byte accented key, in
// that order; a folded look-up of "SPEED" matches both ASCII keys and yields the earlier one,
// value 1, while an exact look-up tells them apart.
void TestJsonValues::lookupByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("expected"); // value found, or -1 for none

    QTest::newRow("folded finds the first") << QByteArray("SPEED") << false << 1;
    QTest::newRow("exact finds the second") << QByteArray("speed") << true << 2;
    QTest::newRow("exact finds the first") << QByteArray("Speed") << true << 1;
    QTest::newRow("exact misses") << QByteArray("SPEED") << true << -1;
    // Folding reaches only ASCII letters: the accented capital does not match the stored small
    // form, while the next row matches because only its trailing "L" needs folding.
    QTest::newRow("accented capital is not folded") << QByteArray("\xC3\x89l") << false << -1;
    QTest::newRow("accented small matches itself") << QByteArray("\xC3\xA9L") << false << 3;
    QTest::newRow("absent") << QByteArray("speedy") << false << -1;
}

void TestJsonValues::lookupByName()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, caseSensitive);
    QFETCH(int, expected);
    const auto object = ParsedObject("{\"Speed\" : 1, \"speed\" : 2, \"\xC3\xA9l\" : 3}");
    // dynamic_cast gives null both for a miss and for a value that is not a number, and either
    // case compares as -1.
    auto *found = dynamic_cast<TJSONNumber *>(object->Find(name.toStdString(), caseSensitive));
    QCOMPARE(found ? static_cast<int>(found->Value) : -1, expected);
    // For folded rows, ByName and a name index built fresh over the same object must return the
    // very pointer that Find(name, false) returns, so all three agree on which of two case-twins
    // wins.
    if (!caseSensitive) {
        QCOMPARE(object->ByName(name.toStdString()), object->Find(name.toStdString(), false));
        QCOMPARE(TJSONNameIndex(object.get()).Find(name.toStdString()), object->ByName(name.toStdString()));
    }
}

void TestJsonValues::nameIndexAgreesWithByNameAsItGrows()
{
    // Members known when the index is made, then many more appended: every
    // look-up, in any ASCII case, finds what ByName finds, also the first of
    // two keys that differ only in case.
    TJSONObject object(nullptr);
    for (int i = 0; i < 10; ++i)
        SetNum(&object, "Key" + std::to_string(i), i);
    TJSONNameIndex index(&object);
    // Appended keys alternate case around one number: i = 10 gives "key5", i = 11 gives "KEY5", up
    // to i = 2999 giving "KEY1499", so each number from 5 to 1499 has two case-twins, and 5 to 9
    // also meet the earlier "Key5" to "Key9".
    for (int i = 10; i < 3000; ++i) {
        const std::string key = (i % 2 ? "KEY" : "key") + std::to_string(i / 2);
        object.Append(key, std::make_unique<TJSONNumber>(&object, i));
        // The index is told of each member right after its Append, so the look-ups below reach
        // members added both before and after it was built.
        index.IndexAppended();
    }
    // Probing up to 1599 also covers names never added, where both sides must return null.
    for (int i = 0; i < 1600; ++i) {
        for (const std::string prefix : {"key", "KEY", "kEy"}) {
            const std::string probe = prefix + std::to_string(i);
            QCOMPARE(index.Find(probe), object.ByName(probe));
        }
    }
    // "key5" finds the initial "Key5", value 5, not the "key5" appended at i = 10.
    QVERIFY(index.Find("key5"));
    QCOMPARE(static_cast<TJSONNumber *>(index.Find("key5"))->Value, 5.0);
    // "key1499" was added at i = 2998 and again as "KEY1499" at i = 2999; the earlier one wins.
    QCOMPARE(static_cast<TJSONNumber *>(index.Find("key1499"))->Value, 2998.0);
    // The highest appended number is 2999 / 2 = 1499, so "key1500" does not exist.
    QCOMPARE(index.Find("key1500"), nullptr);
}

// The object has one member and its array two items, so index 1 is already past the end for NameAt
// and ValueAt and 2 for ItemAt; ByteAt accepts 0 to 3.
void TestJsonValues::indexAccessorsReportTheIndex_data()
{
    QTest::addColumn<QByteArray>("accessor");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("exceptionClass");

    QTest::newRow("NameAt -1") << QByteArray("NameAt") << -1 << QByteArray("EJSONArrayException");
    QTest::newRow("NameAt past the end") << QByteArray("NameAt") << 1 << QByteArray("EJSONArrayException");
    QTest::newRow("ValueAt past the end") << QByteArray("ValueAt") << 1 << QByteArray("EJSONArrayException");
    QTest::newRow("ItemAt past the end") << QByteArray("ItemAt") << 2 << QByteArray("EJSONArrayException");
    QTest::newRow("ByteAt 4") << QByteArray("ByteAt") << 4 << QByteArray("EJSONHexaException");
    QTest::newRow("ByteAt -1") << QByteArray("ByteAt") << -1 << QByteArray("EJSONHexaException");
}

void TestJsonValues::indexAccessorsReportTheIndex()
{
    QFETCH(QByteArray, accessor);
    QFETCH(int, index);
    QFETCH(QByteArray, exceptionClass);
    const auto object = ParsedObject("{\"a\" : [1, 2]}");
    auto *array = GetArr(object.get(), "a", false);
    const TJSONHexa hexa(nullptr, 1);
    try {
        if (accessor == "NameAt")
            object->NameAt(index);
        else if (accessor == "ValueAt")
            object->ValueAt(index);
        else if (accessor == "ItemAt")
            array->ItemAt(index);
        else
            hexa.ByteAt(index);
        // Reached only when the accessor returned instead of throwing.
        QFAIL("the index was accepted");
    } catch (const EJSONException &error) {
        // Every accessor, ByteAt included, words the message the same way with the rejected index;
        // the concrete exception class is checked separately against the row.
        QCOMPARE(QByteArray(error.what()), "Array index (" + QByteArray::number(index) + ") out of bounds");
        QCOMPARE(ExceptionClass(error), exceptionClass);
    }
}

void TestJsonValues::byteAtReadsLeastSignificantFirst()
{
    // Byte 0 is the lowest eight bits: 0x80FF2001 splits into 0x01, 0x20, 0xFF and 0x80 for
    // indexes 0 to 3.
    const TJSONHexa hexa(nullptr, 0x80FF2001);
    QCOMPARE(hexa.ByteAt(0), 0x01);
    QCOMPARE(hexa.ByteAt(1), 0x20);
    QCOMPARE(hexa.ByteAt(2), 0xFF);
    QCOMPARE(hexa.ByteAt(3), 0x80);
}

void TestJsonValues::mismatchedListsFailCountAndFind()
{
    TJSONObject object(nullptr);
    object.Append("a", std::make_unique<TJSONNumber>(&object, 1));
    // Adding to Names directly, without Append, leaves two names against one value.
    object.Names.Add(std::make_unique<TJSONString>(&object, "b"));
    // Counting, looking up and writing all refuse the uneven lists with EJSONObjectException, even
    // a look-up of "a", whose own pair is intact.
    QVERIFY_THROWS_EXCEPTION(EJSONObjectException, object.Count());
    QVERIFY_THROWS_EXCEPTION(EJSONObjectException, object.ByName("a"));
    QVERIFY_THROWS_EXCEPTION(EJSONObjectException, WriteJSON(object));
}

void TestJsonValues::listOperationsWorkByIdentity()
{
    TJSONArray array(nullptr);
    // Both strings hold the same text, so telling them apart must go by pointer, not by value.
    auto *first = array.Items.Add(std::make_unique<TJSONString>(&array, "same"));
    auto *second = array.Items.Add(std::make_unique<TJSONString>(&array, "same"));
    // Inserting at 1 shifts the second string to index 2.
    auto *inserted = array.Items.Insert(1, std::make_unique<TJSONNull>(&array));
    QCOMPARE(array.Items.IndexOf(inserted), 1);
    QCOMPARE(array.Items.IndexOf(second), 2);

    // Remove returns the index the item had, 2 here, leaving the first string and the null.
    QCOMPARE(array.Items.Remove(second), 2);
    QCOMPARE(array.Count(), 2);
    QCOMPARE(array.ItemAt(0), first);
    QCOMPARE(array.Items.IndexOf(second), -1);

    // An equal string that is not in the list is not removed: Remove returns -1 and the count
    // stays 2.
    const TJSONString stranger(nullptr, "same");
    QCOMPARE(array.Items.Remove(&stranger), -1);
    QCOMPARE(array.Count(), 2);
}

void TestJsonValues::exchangeSwapsMembersWithTheirKeys()
{
    const auto object = ParsedObject("{\"B\" : 1, \"A\" : 2, \"C\" : 3}");
    // Swapping the same positions in both lists keeps each key with its value, so the written
    // object lists C, A, B with their own numbers.
    object->Names.Exchange(0, 2);
    object->Values.Exchange(0, 2);
    QCOMPARE(Written(*object), CrLfLines({"{", "\t\"C\" : 3,", "\t\"A\" : 2,", "\t\"B\" : 1", "}"}));
}

QTEST_GUILESS_MAIN(TestJsonValues)
#include "tst_jsonvalues.moc"
