// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"

#include <QTest>

#include <functional>

class TestJsonMembers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeMismatchFailsAndChangesNothing_data();
    void typeMismatchFailsAndChangesNothing();
    void settersReplaceInPlaceOrAppend();
    void colorFromNumberRoundsHalfToEven_data();
    void colorFromNumberRoundsHalfToEven();
    void colorFallsBackToDefault();
    void setColorTurnsNumberIntoHexaInPlace();
    void setColorRefusesOtherTypes();
    void containersAreCreatedAtTheEnd();
    void strListRoundTrip_data();
    void strListRoundTrip();
    void emptyStrListRemovesTheMember();
    void getStrListOfEmptyArrayIgnoresDefault();
    void nextWordSplits_data();
    void nextWordSplits();
};

using Access = std::function<void(TJSONObject *)>;
// Registering the std::function type lets each row of a data slot carry a lambda, which QFETCH
// then takes out by the same type.
Q_DECLARE_METATYPE(Access)

void TestJsonMembers::typeMismatchFailsAndChangesNothing_data()
{
    // Each row is one accessor that must throw EInvalidCast when run against the fixed object the
    // test parses, whose members each hold a type the accessor does not accept.
    QTest::addColumn<Access>("access");
    QTest::newRow("GetStr on a number") << Access([](TJSONObject *o) { GetStr(o, "num", {}); });
    QTest::newRow("GetNum on a string") << Access([](TJSONObject *o) { GetNum(o, "str", 0); });
    QTest::newRow("GetBool on a number") << Access([](TJSONObject *o) { GetBool(o, "num", false); });
    QTest::newRow("SetStr on a number") << Access([](TJSONObject *o) { SetStr(o, "num", "x"); });
    QTest::newRow("SetNum on a hexa") << Access([](TJSONObject *o) { SetNum(o, "hex", 1); });
    QTest::newRow("SetBool on a string") << Access([](TJSONObject *o) { SetBool(o, "str", true); });
    QTest::newRow("GetObj on an array") << Access([](TJSONObject *o) { GetObj(o, "arr", true); });
    QTest::newRow("GetArr on an object") << Access([](TJSONObject *o) { GetArr(o, "obj", true); });
    QTest::newRow("GetStrList on a string") << Access([](TJSONObject *o) { GetStrList(o, "str", {}); });
    // "arr" holds the string "w" and then the number 2, so joining its words meets a number and
    // must fail rather than skip it.
    QTest::newRow("GetStrList with a number word") << Access([](TJSONObject *o) { GetStrList(o, "arr", {}); });
    QTest::newRow("SetStrList on a string") << Access([](TJSONObject *o) { SetStrList(o, "str", "a b"); });
    // The first argument is the array value found under "arr", so the cast of that container to an
    // object is what must fail before the key "x" is looked up.
    QTest::newRow("member access on an array") << Access([](TJSONObject *o) { GetNum(o->ByName("arr"), "x", 0); });
}

void TestJsonMembers::typeMismatchFailsAndChangesNothing()
{
    QFETCH(Access, access);
    // One member per type that the rows aim at; "hex" uses the 0x dialect so that SetNum meets a
    // hexa value and not a number.
    const QByteArray text = "{\"num\":1,\"str\":\"s\",\"hex\":0x00000001,\"arr\":[\"w\",2],\"obj\":{}}";
    const auto object = ParsedObject(text);
    // Taken before the access so that the comparison after the throw proves that a failed access
    // leaves no partial change behind.
    const QByteArray before = Written(*object);
    try {
        access(object.get());
        // Reached only if the accessor returned normally instead of throwing.
        QFAIL("the access succeeded");
    } catch (const EInvalidCast &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("Invalid type cast"));
    }
    QCOMPARE(Written(*object), before);
}

void TestJsonMembers::settersReplaceInPlaceOrAppend()
{
    // Keys differ from the ones the setters use only in letter case, to show that lookup ignores
    // case.
    const auto object = ParsedObject("{\"Name\":\"a\",\"speed\":1,\"on\":false}");
    SetStr(object.get(), "NAME", "b");
    SetNum(object.get(), "Speed", 2.5);
    SetBool(object.get(), "ON", true);
    SetNum(object.get(), "added", 7);
    // Matched members keep their original key spelling and position, and only "added", which had
    // no match, goes to the end; Written puts each member on its own tab-indented CRLF line with "
    // : " between key and value.
    QCOMPARE(Written(*object),
             CrLfLines({"{", "\t\"Name\" : \"b\",", "\t\"speed\" : 2.5,", "\t\"on\" : true,", "\t\"added\" : 7", "}"}));
    // On a missing key each getter returns the default it is given and adds nothing.
    QCOMPARE(GetStr(object.get(), "missing", "def"), std::string("def"));
    QCOMPARE(GetNum(object.get(), "missing", 4.5), 4.5);
    QCOMPARE(GetBool(object.get(), "missing", true), true);
}

void TestJsonMembers::colorFromNumberRoundsHalfToEven_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<quint32>("color");
    // Halves round to the even neighbour: 255.5 becomes 256 and 254.5 becomes 254.
    QTest::newRow("255.5") << QByteArray("255.5") << 256u;
    QTest::newRow("254.5") << QByteArray("254.5") << 254u;
    QTest::newRow("2.5") << QByteArray("2.5") << 2u;
    QTest::newRow("3.5") << QByteArray("3.5") << 4u;
    // -2.5 rounds to -2, whose 32-bit two's-complement pattern is 0xFFFFFFFE.
    QTest::newRow("-2.5 keeps its bits") << QByteArray("-2.5") << 0xFFFFFFFEu;
    // 4294967295 is the largest quint32, so it passes through without wrapping.
    QTest::newRow("opaque white") << QByteArray("4294967295") << 0xFFFFFFFFu;
}

void TestJsonMembers::colorFromNumberRoundsHalfToEven()
{
    QFETCH(QByteArray, number);
    QFETCH(quint32, color);
    const auto object = ParsedObject("{\"c\" : " + number + "}");
    // The default 7 goes unused, because every row stores a number.
    QCOMPARE(GetColor(object.get(), "c", 7), color);
}

void TestJsonMembers::colorFallsBackToDefault()
{
    const auto object = ParsedObject("{\"s\" : \"red\", \"h\" : 0x11223344}");
    // A string is not read as a colour, so the default comes back just as it does for a missing
    // key.
    QCOMPARE(GetColor(object.get(), "s", 7), 7u);
    QCOMPARE(GetColor(object.get(), "missing", 9), 9u);
    // "H" matches the key "h" despite the case, and a hexa value is returned as it stands.
    QCOMPARE(GetColor(object.get(), "H", 9), 0x11223344u);
}

void TestJsonMembers::setColorTurnsNumberIntoHexaInPlace()
{
    const auto object = ParsedObject("{\"a\" : 1, \"color\" : 5, \"z\" : 2}");
    // 16711680 is 0x00FF0000, the text expected in the written output below.
    SetColor(object.get(), "color", 16711680);
    SetColor(object.get(), "new", 1);
    // The number at index 1 is swapped for a TJSONHexa in the same slot, and the new value's
    // parent is set to the object.
    QVERIFY(dynamic_cast<TJSONHexa *>(object->ValueAt(1)));
    QCOMPARE(object->ValueAt(1)->Parent, object.get());
    QCOMPARE(Written(*object), CrLfLines({"{", "\t\"a\" : 1,", "\t\"color\" : 0x00FF0000,", "\t\"z\" : 2,",
                                          "\t\"new\" : 0x00000001", "}"}));
}

void TestJsonMembers::setColorRefusesOtherTypes()
{
    const auto object = ParsedObject("{\"color\" : \"red\"}");
    try {
        // Only a number or a hexa can take a colour; a string must make SetColor throw.
        SetColor(object.get(), "color", 1);
        QFAIL("a string became a colour");
    } catch (const EJSONException &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("Failed to set color"));
    }
    // The failed SetColor left the string member untouched.
    QCOMPARE(GetStr(object.get(), "color", {}), std::string("red"));
}

void TestJsonMembers::containersAreCreatedAtTheEnd()
{
    const auto object = ParsedObject("{\"Buildings\" : {}, \"x\" : 1}");
    // The existing "Buildings" object is found with a lower-case key and returned as it is, not
    // recreated.
    QCOMPARE(GetObj(object.get(), "buildings", true), object->ValueAt(0));
    // With the create flag false a missing member yields nullptr and the object still has only two
    // members.
    QCOMPARE(GetArr(object.get(), "teleports", false), nullptr);
    auto *teleports = GetArr(object.get(), "teleports", true);
    // With the flag true the new array is appended after the existing members, at index 2.
    QCOMPARE(object->Count(), 3);
    QCOMPARE(object->ValueAt(2), teleports);
    QCOMPARE(teleports->Parent, object.get());
}

void TestJsonMembers::strListRoundTrip_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("joined");
    // Runs of spaces and tabs collapse to a single space in the joined text.
    QTest::newRow("separator runs") << QByteArray("a  b\tc") << QByteArray("a b c");
    // Separators at either end, CR and LF among them, make no empty words.
    QTest::newRow("leading and trailing") << QByteArray("\r\n x y \n") << QByteArray("x y");
    QTest::newRow("one word") << QByteArray("nofall") << QByteArray("nofall");
    // The multi-byte UTF-8 sequences are not separators, so accented words survive whole.
    QTest::newRow("accented words") << QByteArray("\xC3\xA1g \xC5\x91r") << QByteArray("\xC3\xA1g \xC5\x91r");
}

void TestJsonMembers::strListRoundTrip()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, joined);
    const auto object = ParsedObject("{\"special\" : [\"old\"]}");
    // Each row starts from an array that already holds "old", so the new words must replace its
    // contents.
    SetStrList(object.get(), "special", text.toStdString());
    QCOMPARE(QByteArray::fromStdString(GetStrList(object.get(), "special", "none")), joined);
    // Still one member: the array was rewritten in place, not appended a second time.
    QCOMPARE(object->Count(), 1);
}

void TestJsonMembers::emptyStrListRemovesTheMember()
{
    const auto object = ParsedObject("{\"a\" : 1, \"special\" : [\"x\"], \"b\" : 2}");
    // Text of separators only has no words, so the member is removed and its neighbours close up.
    SetStrList(object.get(), "special", " \t ");
    QCOMPARE(Written(*object), CrLfLines({"{", "\t\"a\" : 1,", "\t\"b\" : 2", "}"}));
    // Clearing a member that is already gone is a no-op: the count stays at 2.
    SetStrList(object.get(), "special", "");
    QCOMPARE(object->Count(), 2);
}

void TestJsonMembers::getStrListOfEmptyArrayIgnoresDefault()
{
    const auto object = ParsedObject("{\"special\" : []}");
    // A member that exists but holds an empty array gives an empty string; only a missing member
    // gives the default.
    QCOMPARE(GetStrList(object.get(), "special", "default"), std::string());
    QCOMPARE(GetStrList(object.get(), "missing", "default"), std::string("default"));
}

void TestJsonMembers::nextWordSplits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("rest");
    // The word ends at the first separator and the rest keeps that separator, here both spaces.
    QTest::newRow("first word") << QByteArray("a  b") << QByteArray("a") << QByteArray("  b");
    // Tab, CR, LF and space are all skipped before the word starts.
    QTest::newRow("leading separators") << QByteArray("\t\r\n b c") << QByteArray("b") << QByteArray(" c");
    QTest::newRow("last word") << QByteArray("  last") << QByteArray("last") << QByteArray();
    // With no word the output string is cleared and the view is left empty.
    QTest::newRow("only separators") << QByteArray(" \t ") << QByteArray() << QByteArray();
    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray();
}

void TestJsonMembers::nextWordSplits()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, rest);
    // The view points into the bytes of text, which must outlive it for the comparison below.
    std::string_view remaining(text.constData(), static_cast<std::size_t>(text.size()));
    // Seeded with stale text so that each row shows NextWord overwriting the output, even when it
    // finds no word.
    std::string found = "stale";
    NextWord(remaining, found);
    QCOMPARE(QByteArray::fromStdString(found), word);
    QCOMPARE(QByteArray(remaining.data(), static_cast<qsizetype>(remaining.size())), rest);
}

QTEST_GUILESS_MAIN(TestJsonMembers)
#include "tst_jsonmembers.moc"
