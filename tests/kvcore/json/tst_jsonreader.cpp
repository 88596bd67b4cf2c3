// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonplaces.h"

#include <QTest>

#include <charconv>
#include <random>

// QtTest runs each private slot as a test, feeding it every row its same-named _data slot
// supplies.
class TestJsonReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rejectsWithMessage_data();
    void rejectsWithMessage();
    void readsDialect_data();
    void readsDialect();
    void decimalsReadToTheNearestDouble();
    void nestingLimit();
    void duplicateKeysStaySeparateInFileOrder();
    void parentsPointToContainers();
    void convertsAnsiStringsAndKeysOfAnAnsiText();
    void ansiBytesDecodeAsTheCodePageHasThem_data();
    void ansiBytesDecodeAsTheCodePageHasThem();
    void failedReadKeepsWhatWasAppended();
    void textAfterTheRootIsFound_data();
    void textAfterTheRootIsFound();
    void failurePointsAtTheFault_data();
    void failurePointsAtTheFault();
    void placesOfValues_data();
    void placesOfValues();
    void valueMadeAfterTheReadHasNoPlace();
};

void TestJsonReader::rejectsWithMessage_data()
{
    // exceptionClass is compared with what the ExceptionClass helper reports for the caught
    // object, so each row fixes both the type and the exact message.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("exceptionClass");
    QTest::addColumn<QByteArray>("message");

    // An empty or blank input fails in the base class, as a read past the end, before any object
    // reader starts.
    QTest::newRow("empty file") << QByteArray() << QByteArray("EJSONException")
                                << QByteArray("Read beyond end of stream");
    QTest::newRow("whitespace only") << QByteArray(" \t\r\n ") << QByteArray("EJSONException")
                                     << QByteArray("Read beyond end of stream");
    // The root must be an object; an array root is rejected by the object reader at its bracket.
    QTest::newRow("root is an array") << QByteArray("[1, 2]") << QByteArray("EJSONObjectException")
                                      << QByteArray("'{' excepted but '[' found");
    // A byte-order mark is not skipped, and the message quotes only its first byte.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}") << QByteArray("EJSONObjectException")
                                     << QByteArray("'{' excepted but '\xEF' found");
    // The comma itself is reported, because a closing brace is what the reader wanted after it.
    QTest::newRow("object trailing comma")
        << QByteArray("{\"a\" : 1,}") << QByteArray("EJSONObjectException") << QByteArray("'}' excepted but ',' found");
    QTest::newRow("array trailing comma") << QByteArray("{\"a\" : [1, ]}") << QByteArray("EJSONArrayException")
                                          << QByteArray("']' excepted but ',' found");
    QTest::newRow("missing colon") << QByteArray("{\"a\" 1}") << QByteArray("EJSONObjectException")
                                   << QByteArray("':' excepted but '1' found");
    // Keys must be quoted, so the string reader is the one that fails.
    QTest::newRow("unquoted key") << QByteArray("{a : 1}") << QByteArray("EJSONStringException")
                                  << QByteArray("'\"' excepted but 'a' found");
    QTest::newRow("object separator") << QByteArray("{\"a\" : 1 \"b\" : 2}") << QByteArray("EJSONObjectException")
                                      << QByteArray("'}' or ',' excepted but '\"' found");
    QTest::newRow("array separator") << QByteArray("{\"a\" : [1 2]}") << QByteArray("EJSONArrayException")
                                     << QByteArray("']' or ',' excepted but '2' found");
    // An array cut off right after its bracket fails in the base class, not in the array reader.
    QTest::newRow("array not opened") << QByteArray("{\"a\" : [") << QByteArray("EJSONException")
                                      << QByteArray("Read beyond end of stream");
    // The misspelt null is quoted in lower case, while the boolean row below quotes its token with
    // its case kept.
    QTest::newRow("null misspelt") << QByteArray("{\"a\" : Nul}") << QByteArray("EJSONNullException")
                                   << QByteArray("'null' excepted but 'nul' found");
    QTest::newRow("boolean misspelt keeps case") << QByteArray("{\"a\" : TRUX}") << QByteArray("EJSONBooleanException")
                                                 << QByteArray("'true' or 'false' excepted but 'TRUX' found");
    // A hexa value needs exactly eight digits: after three of them the closing brace is found
    // where a fourth was wanted.
    QTest::newRow("hexa too short") << QByteArray("{\"a\" : 0x123}") << QByteArray("EJSONHexaException")
                                    << QByteArray("Hexadecimal digit excepted but '}' found");
    // The hexa reader stops after eight digits, so the ninth is left to the object reader as a bad
    // separator.
    QTest::newRow("hexa ninth digit") << QByteArray("{\"a\" : 0x123456789}") << QByteArray("EJSONObjectException")
                                      << QByteArray("'}' or ',' excepted but '9' found");
    QTest::newRow("hexa ends the stream")
        << QByteArray("{\"a\" : 0x1234") << QByteArray("EJSONHexaException") << QByteArray("Read beyond end of stream");
    // The whole token up to its delimiter is quoted, not just the first bad character.
    QTest::newRow("number with letters") << QByteArray("{\"a\" : 12abc}") << QByteArray("EJSONNumberException")
                                         << QByteArray("Number excepted but '12abc' found");
    QTest::newRow("lone sign") << QByteArray("{\"a\" : -}") << QByteArray("EJSONNumberException")
                               << QByteArray("Number excepted but '-' found");
    QTest::newRow("exponent without digits") << QByteArray("{\"a\" : 1e+}") << QByteArray("EJSONNumberException")
                                             << QByteArray("Number excepted but '1e+' found");
    // Overflow past the double range has its own message; underflow such as 1e-400 is read as 0 in
    // readsDialect.
    QTest::newRow("number beyond double") << QByteArray("{\"a\" : 1e999}") << QByteArray("EJSONNumberException")
                                          << QByteArray("Number out of range: '1e999'");
    QTest::newRow("negative number beyond double")
        << QByteArray("{\"a\" : -123456e400}") << QByteArray("EJSONNumberException")
        << QByteArray("Number out of range: '-123456e400'");
    // The two rows differ only in how many digits stand before the end of input, yet the test
    // expects the number reader for two digits and the base class for one.
    QTest::newRow("number ends the stream")
        << QByteArray("{\"a\" : 12") << QByteArray("EJSONNumberException") << QByteArray("Read beyond end of stream");
    QTest::newRow("look-ahead past the end")
        << QByteArray("{\"a\" : 5") << QByteArray("EJSONException") << QByteArray("Read beyond end of stream");
    // '@' begins no kind of value, so no specialised reader is chosen.
    QTest::newRow("unknown value") << QByteArray("{\"a\" : @1}") << QByteArray("EJSONException")
                                   << QByteArray("unknown value");
    // Only the listed escape letters are accepted; 'q' is not among them.
    QTest::newRow("incorrect escape") << QByteArray("{\"a\" : \"x\\q\"}") << QByteArray("EJSONStringException")
                                      << QByteArray("Incorrect escape character");
    // A backslash as the last byte gets its own message, apart from a string that simply runs out.
    QTest::newRow("backslash ends the stream") << QByteArray("{\"a\" : \"x\\") << QByteArray("EJSONStringException")
                                               << QByteArray("Read beyond end of stream, cannot read escape character");
    QTest::newRow("unterminated string") << QByteArray("{\"a\" : \"abc") << QByteArray("EJSONStringException")
                                         << QByteArray("Read beyond end of stream");
    QTest::newRow("\\u escape past the end") << QByteArray("{\"a\" : \"\\u12") << QByteArray("EJSONStringException")
                                             << QByteArray("Read beyond end of stream");
    QTest::newRow("value missing at the end")
        << QByteArray("{\"a\" :") << QByteArray("EJSONException") << QByteArray("Read beyond end of stream");

    // A token of megabytes is quoted by its first hundred characters.
    const QByteArray huge(3 << 20, 'x');
    // The token is "12" plus 3 MiB (3 << 20 = 3145728 bytes) of 'x'; the message keeps its first
    // 100 characters ("12" and 98 x) and adds an ellipsis.
    QTest::newRow("long number") << "{\"a\" : 12" + huge + "}" << QByteArray("EJSONNumberException")
                                 << "Number excepted but '12" + huge.left(98) + "\u2026' found";
    QTest::newRow("long boolean") << "{\"a\" : tR" + QByteArray(3 << 20, 'U') + "}"
                                  << QByteArray("EJSONBooleanException")
                                  << "'true' or 'false' excepted but 'tR" + QByteArray(98, 'U') + "\u2026' found";
    // The null token is lower-cased before it is cut short, so "nU" and 'L' come out as "nu" and
    // 'l'.
    QTest::newRow("long null") << "{\"a\" : nU" + QByteArray(3 << 20, 'L') + "}" << QByteArray("EJSONNullException")
                               << "'null' excepted but 'nu" + QByteArray(98, 'l') + "\u2026' found";
    // "1" plus 99 x is exactly 100 characters, so it is quoted whole with no ellipsis.
    QTest::newRow("hundred characters stand whole")
        << "{\"a\" : 1" + huge.left(99) + "}" << QByteArray("EJSONNumberException")
        << "Number excepted but '1" + huge.left(99) + "' found";
}

void TestJsonReader::rejectsWithMessage()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, exceptionClass);
    QFETCH(QByteArray, message);
    try {
        // Any exception other than EJSONException would leave the test and fail it.
        ParsedObject(input);
        QFAIL("the input was accepted");
    } catch (const EJSONException &error) {
        QCOMPARE(QByteArray(error.what()), message);
        QCOMPARE(ExceptionClass(error), exceptionClass);
    }
}

void TestJsonReader::readsDialect_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");

    // true, false and null are accepted in any letter case and always written in lower case.
    QTest::newRow("booleans in any case")
        << QByteArray("{\"a\":TRUE,\"b\":True,\"c\":fAlSe}")
        << CrLfLines({"{", "\t\"a\" : true,", "\t\"b\" : true,", "\t\"c\" : false", "}"});
    QTest::newRow("null in any case") << QByteArray("{\"a\" : NULL}") << CrLfLines({"{", "\t\"a\" : null", "}"});
    // Hexa digits and the 0X prefix are read in any case and written back as 0x with eight
    // upper-case digits.
    QTest::newRow("hexadecimal digits in any case")
        << QByteArray("{\"a\" : 0x00ff00FF, \"b\" : 0XFFFFFFFF}")
        << CrLfLines({"{", "\t\"a\" : 0x00FF00FF,", "\t\"b\" : 0xFFFFFFFF", "}"});
    QTest::newRow("numbers ended by brackets")
        << QByteArray("{\"a\":[1,2.5],\"b\":-3}")
        << CrLfLines({"{", "\t\"a\" : [", "\t\t1,", "\t\t2.5", "\t],", "\t\"b\" : -3", "}"});
    // Expected values: 0.5e1 and "5." give 5, "-.5" gives -0.5, "+7" gives 7, 1E2 gives 100, and
    // 1e-400 underflows to 0 without error.
    QTest::newRow("number forms") << QByteArray("{\"a\" : [0.5e1, 5., -.5, +7, 1E2, 1e-400, 0]}")
                                  << CrLfLines({"{", "\t\"a\" : [", "\t\t5,", "\t\t5,", "\t\t-0.5,", "\t\t7,",
                                                "\t\t100,", "\t\t0,", "\t\t0", "\t]", "}"});
    QTest::newRow("\\u escape is dropped")
        << QByteArray("{\"a\" : \"x\\u00e9y\"}") << CrLfLines({"{", "\t\"a\" : \"xy\"", "}"});
    QTest::newRow("escapes") << QByteArray("{\"a\" : \"\\\"\\/\\\\\\b\\f\\n\\r\\t\"}")
                             << CrLfLines({"{", "\t\"a\" : \"\\\"\\/\\\\\\b\\f\\n\\r\\t\"", "}"});
    // Raw control bytes are kept and written as they are, while a raw line break is written back
    // as the \n escape.
    QTest::newRow("raw control bytes and line breaks")
        << QByteArray("{\"a\" : \"x\x01y\nz\"}") << CrLfLines({"{", "\t\"a\" : \"x\x01y\\nz\"", "}"});
    QTest::newRow("empty containers") << QByteArray("{\"a\" : [ ], \"b\" : {}}")
                                      << CrLfLines({"{", "\t\"a\" : [", "\t],", "\t\"b\" : {", "\t}", "}"});
    // This read ignores what follows the root; textAfterTheRootIsFound shows where that text is
    // reported.
    QTest::newRow("bytes after the root are ignored") << QByteArray("{} trailing [") << CrLfLines({"{", "}"});
}

void TestJsonReader::readsDialect()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    QCOMPARE(Written(*ParsedObject(input)), written);
}

// Plain decimals take a quicker path than other numbers: both must give the
// nearest double.
void TestJsonReader::decimalsReadToTheNearestDouble()
{
    // A fixed seed makes every run build the same 20000 literals.
    std::mt19937_64 random(1216);
    std::uniform_int_distribution<int> digitCount(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    QByteArray text = "{\"n\" : [";
    std::vector<double> expected;
    for (int i = 0; i < 20000; ++i) {
        std::string literal = i % 2 ? "-" : "";
        const int digits = digitCount(random);
        // A point is inserted only when it falls between digits: with 3 digits and point 1 the
        // literal looks like "4.07", while point 0 or point 3 gives an integer.
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                literal.push_back('.');
            literal.push_back(static_cast<char>('0' + digit(random)));
        }
        double value = 0;
        // from_chars starts past the '-' of odd rows, which is why the value is negated when it is
        // stored.
        std::from_chars(literal.data() + (i % 2), literal.data() + literal.size(), value);
        expected.push_back(i % 2 ? -value : value);
        // Delimited by a comma, by whitespace, or by the closing bracket.
        text += QByteArray::fromStdString(literal) + (i % 3 == 0 ? "\r\n," : ",");
    }
    // Drops the final comma so that the closing bracket ends the last number.
    text.chop(1);
    text += "]}";
    const auto object = ParsedObject(text);
    const auto *array = GetArr(object.get(), "n", false);
    QCOMPARE(array->Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < array->Count(); ++i)
        QCOMPARE(JSONCast<TJSONNumber>(array->ItemAt(i))->Value, expected[static_cast<std::size_t>(i)]);
}

void TestJsonReader::nestingLimit()
{
    // nested(depth) wraps the 1 in depth - 1 arrays inside the root object, so nested(3) is {"a" :
    // [[1]]} with three levels counting the root.
    const auto nested = [](int depth) {
        QByteArray text = "{\"a\" : ";
        text += QByteArray(depth - 1, '[') + "1" + QByteArray(depth - 1, ']') + "}";
        return text;
    };
    // Exactly MaxDepth levels must still be read.
    const auto deepest = ParsedObject(nested(TJSONReadStream::MaxDepth));
    QCOMPARE(deepest->Count(), 1);
    try {
        ParsedObject(nested(TJSONReadStream::MaxDepth + 1));
        QFAIL("too deep a nesting was accepted");
    } catch (const EJSONException &error) {
        // One level beyond MaxDepth fails with this fixed message.
        QCOMPARE(QByteArray(error.what()), QByteArray("Nesting deeper than 1000 levels"));
    }
}

void TestJsonReader::duplicateKeysStaySeparateInFileOrder()
{
    const auto object = ParsedObject("{\"b\" : 1, \"a\" : 2, \"b\" : 3}");
    // Duplicate keys are kept as separate members in the order of the text.
    QCOMPARE(object->Count(), 3);
    QCOMPARE(object->NameAt(0)->Value, std::string("b"));
    QCOMPARE(object->NameAt(1)->Value, std::string("a"));
    QCOMPARE(object->NameAt(2)->Value, std::string("b"));
    // Lookup by name returns the first of the duplicates, which holds 1.
    QCOMPARE(GetNum(object.get(), "b", 0), 1.0);
}

void TestJsonReader::parentsPointToContainers()
{
    const auto object = ParsedObject("{\"list\" : [{\"x\" : 1}]}");
    auto *list = GetArr(object.get(), "list", false);
    QVERIFY(list);
    // Each container's Parent points at the container holding it; keys and values of a member both
    // point at their object, and the root has none.
    QCOMPARE(list->Parent, object.get());
    auto *item = JSONCast<TJSONObject>(list->ItemAt(0));
    QCOMPARE(item->Parent, list);
    QCOMPARE(item->NameAt(0)->Parent, item);
    QCOMPARE(item->ValueAt(0)->Parent, item);
    QCOMPARE(object->Parent, nullptr);
}

void TestJsonReader::convertsAnsiStringsAndKeysOfAnAnsiText()
{
    const QByteArray ansi = "{\"n\xE9v\" : \"\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\"}";
    // With AnsiCodePage both keys and string values are converted to UTF-8, so the key can then be
    // looked up by its UTF-8 bytes.
    const auto object = ParsedObject(ansi, TJSONEncoding::AnsiCodePage);
    QCOMPARE(QString::fromStdString(object->NameAt(0)->Value), QStringLiteral(u"név"));
    QCOMPARE(QString::fromStdString(GetStr(object.get(), "n\xC3\xA9v", {})), QStringLiteral(u"Árvíztűrő tükörfúrógép"));
    // Read as UTF-8, the bytes pass unchanged.
    const auto raw = ParsedObject(ansi);
    // Read as UTF-8, the same input keeps its single code-page byte in the key.
    QCOMPARE(raw->NameAt(0)->Value, std::string("n\xE9v"));
}

void TestJsonReader::ansiBytesDecodeAsTheCodePageHasThem_data()
{
    QTest::addColumn<QByteArray>("ansi");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII passes") << QByteArray("Kapu 12") << QStringLiteral("Kapu 12");
    QTest::newRow("Hungarian letters") << QByteArray("\xD5\xF5\xDB\xFB\xC1\xE1") << QStringLiteral(u"ŐőŰűÁá");
    QTest::newRow("the low half of the upper bytes") << QByteArray("\x80\x8A\x9A\xA7") << QStringLiteral(u"€Šš§");
    QTest::newRow("the last byte") << QByteArray("a\xFF") << QStringLiteral(u"a\u02D9");
    // As the game's platform has them: the control character of the byte's number.
    QTest::newRow("bytes without a character") << QByteArray("a\x81\x83\x88\x90"
                                                             "b\x98")
                                               << QStringLiteral(u"a\u0081\u0083\u0088\u0090b\u0098");
}

void TestJsonReader::ansiBytesDecodeAsTheCodePageHasThem()
{
    QFETCH(QByteArray, ansi);
    QFETCH(QString, text);
    // Converts the row's bytes straight through AnsiToUtf8, without parsing any JSON.
    QCOMPARE(QString::fromStdString(AnsiToUtf8(ansi.toStdString())), text);
}

void TestJsonReader::failedReadKeepsWhatWasAppended()
{
    TJSONObject object(nullptr);
    // The object holds a member before the read, to show that reading into it first drops what was
    // there.
    object.Append("old", std::make_unique<TJSONNumber>(&object, 1));
    // The read fails at '@', after "a" is complete and the key "b" has been appended.
    QVERIFY_THROWS_EXCEPTION(EJSONException, ReadJSON(object, "{\"a\" : 1, \"b\" : @}"));
    // The old members are gone; the partly read member stays until the caller discards the tree.
    QCOMPARE(object.Names.At(0)->Value, std::string("a"));
    // Names and Values are separate lists: the failed member left its key in Names without a
    // value, so their counts differ.
    QCOMPARE(object.Names.Count(), 2);
    QCOMPARE(object.Values.Count(), 1);
}

void TestJsonReader::textAfterTheRootIsFound_data()
{
    QTest::addColumn<QByteArray>("input");
    // Lines count from 1, so 0 can stand for "nothing".
    QTest::addColumn<int>("line"); // 0: nothing after the root

    QTest::newRow("nothing") << QByteArray("{}") << 0;
    QTest::newRow("whitespace") << QByteArray("{\r\n}\r\n \t\r\n") << 0;
    QTest::newRow("stray brace on the closing line") << QByteArray("{\"a\" : {}}}") << 1;
    QTest::newRow("stray brace after a section")
        << CrLfLines({"{", "\t\"a\" : {", "\t}", "}", "\t\"b\" : 1", "}"}) << 5;
    QTest::newRow("text after blank lines") << QByteArray("{}\n\n  x") << 3;
}

void TestJsonReader::textAfterTheRootIsFound()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    TJSONObject object(nullptr);
    const std::optional<TTextPlace> found =
        ReadJSON(object, std::string_view(input.constData(), std::size_t(input.size()))).TextAfterEndAt;
    QCOMPARE(found.value_or(TTextPlace{0, 0}).Line, line);
}

void TestJsonReader::failurePointsAtTheFault_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    // Lines and columns count from 1; an empty input fails at 1:1.
    QTest::newRow("empty") << QByteArray() << 1 << 1;
    // Columns: '{' is 1, the first comma 9 and the second 10.
    QTest::newRow("doubled comma, the second one") << QByteArray("{\"a\" : 1,,\"b\" : 2}") << 1 << 10;
    // The tab takes column 1, so the stray comma stands at column 2.
    QTest::newRow("doubled comma on a later line") << CrLfLines({"{", "\t\"a\" : 1,", "\t,\"b\" : 2", "}"}) << 3 << 2;
    QTest::newRow("array for the root: its bracket") << QByteArray("[1]") << 1 << 1;
    QTest::newRow("missing colon: what stands there") << QByteArray("{\"a\" 1}") << 1 << 6;
    // The reported place is the comma, not the '}' after it.
    QTest::newRow("trailing comma in an object: the comma") << QByteArray("{\"a\" : 1,}") << 1 << 9;
    QTest::newRow("trailing comma in an array: the comma") << QByteArray("{\"a\" : [1,]}") << 1 << 10;
    QTest::newRow("missing comma in an array: what stands there") << QByteArray("{\"a\" : [1 2]}") << 1 << 11;
    QTest::newRow("bad number: its start") << QByteArray("{\"a\" : 12abc}") << 1 << 8;
    QTest::newRow("number out of range: its start") << QByteArray("{\"a\" : 1e999}") << 1 << 8;
    QTest::newRow("misspelt literal: its start") << QByteArray("{\"a\" : ture}") << 1 << 8;
    QTest::newRow("misspelt null: its start") << QByteArray("{\"a\" : nul}") << 1 << 8;
    // The backslash is at column 9 and the bad letter q at 10.
    QTest::newRow("bad escape: its letter") << QByteArray("{\"a\" : \"\\q\"}") << 1 << 10;
    // 0 and x take columns 8 and 9, so the digits start at 10 and G stands at 12.
    QTest::newRow("bad hexadecimal digit: the digit") << QByteArray("{\"a\" : 0x12G45678}") << 1 << 12;
    QTest::newRow("name without quote: what stands there") << QByteArray("{a : 1}") << 1 << 2;
    QTest::newRow("cut off after the last line") << CrLfLines({"{", "\t\"a\" : 1", ""}) << 3 << 1;
    // Two bytes of UTF-8 are two columns, as a byte of the code page is one.
    QTest::newRow("columns count bytes") << QByteArray("{\"\xC3\xA1\" : x}") << 1 << 9;
}

void TestJsonReader::failurePointsAtTheFault()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(int, column);
    TJSONObject object(nullptr);
    try {
        ReadJSON(object, std::string_view(input.constData(), std::size_t(input.size())));
        QFAIL("the text read");
    } catch (const EJSONException &error) {
        // Every failure in these rows must carry a place, and the test checks it before reading
        // it.
        QVERIFY(error.Place);
        QCOMPARE(error.Place->Line, line);
        QCOMPARE(error.Place->Column, column);
    }
}

void TestJsonReader::placesOfValues_data()
{
    QTest::addColumn<QByteArray>("input");
    // An empty path names the root itself.
    QTest::addColumn<QString>("path"); // keys and indexes from the root, "/" between them
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    const QByteArray lines = CrLfLines({"{", "\t\"a\" : 1,", "\t\"b\" : [2, {\"c\" : 3}],", "\t\"d\" :", "\t\t4", "}"});
    QTest::newRow("the root, after whitespace") << "\r\n  " + lines << QString() << 2 << 3;
    // A member's place is where its key starts, column 2 after the tab.
    QTest::newRow("a member: its key") << lines << QStringLiteral("a") << 2 << 2;
    // The member "d" takes the place of its key even though its value is on the line after.
    QTest::newRow("a member whose value is on the next line") << lines << QStringLiteral("d") << 4 << 2;
    // An element has no key, so its place is where its value starts.
    QTest::newRow("an element: its value") << lines << QStringLiteral("b/1") << 3 << 12;
    QTest::newRow("a member of an element") << lines << QStringLiteral("b/1/c") << 3 << 13;
    QTest::newRow("lines ended by LF alone")
        << QByteArray("{\n\n\"a\" :\n [\n\n  5]}") << QStringLiteral("a/0") << 6 << 3;
    // As the reader's failures count them.
    QTest::newRow("columns count bytes") << QByteArray("{\"\xC3\xA1\" : {\"x\" : 1}}") << QStringLiteral("\u00E1/x")
                                         << 1 << 10;
}

void TestJsonReader::placesOfValues()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, path);
    QFETCH(int, line);
    QFETCH(int, column);
    TJSONObject root(nullptr);
    TJSONPlaces places;
    ReadJSON(root, std::string_view(input.constData(), std::size_t(input.size())), TJSONEncoding::Utf8, &places);
    const TJSONStreamClass *value = &root;
    // Walks from the root: a step into an array is read as an index, a step into an object as a
    // key looked up by ByName.
    for (const QString &step : path.split(u'/', Qt::SkipEmptyParts)) {
        if (const auto *array = dynamic_cast<const TJSONArray *>(value))
            value = array->ItemAt(step.toInt());
        else if (const auto *object = dynamic_cast<const TJSONObject *>(value))
            value = object->ByName(step.toStdString());
        // Stops the walk as soon as a step finds nothing.
        QVERIFY(value);
    }
    // Places are looked up by the value's address, as ReadJSON recorded them.
    const std::optional<TTextPlace> place = places.PlaceOf(value);
    QVERIFY(place);
    QCOMPARE(place->Line, line);
    QCOMPARE(place->Column, column);
}

void TestJsonReader::valueMadeAfterTheReadHasNoPlace()
{
    TJSONObject root(nullptr);
    TJSONPlaces places;
    ReadJSON(root, "{\"a\" : 1}", TJSONEncoding::Utf8, &places);
    // Appended after the read, so ReadJSON never saw it and recorded no place for it.
    const TJSONNumber *added = root.Append("b", std::make_unique<TJSONNumber>(&root, 2));
    QVERIFY(places.PlaceOf(root.ByName("a")));
    QVERIFY(!places.PlaceOf(added));
    // A key is not a value of the document: its member has the place.
    QVERIFY(!places.PlaceOf(root.NameAt(0)));
}

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
