// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonnumbertext.h"

#include <QTest>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <random>

class TestJsonWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberText_data();
    void numberText();
    void numberTextReadsBackClose_data();
    void numberTextReadsBackClose();
    void numberTextMatchesTheDecimalRule();
    void layoutOfNestedValues();
    void stringEscapes();
    void hexaDigits_data();
    void hexaDigits();
    void convertsToAnsiForAnAnsiText();
    void mismatchedListsFailBeforeWritingTheObject();
    void numberThatIsNotFiniteIsRefused_data();
    void numberThatIsNotFiniteIsRefused();
};

// The rows give the number text: fixed notation of at most sixteen characters, seventeen with a
// minus, cut rather than rounded, with trailing zeros and a bare point dropped, so 100.0 gives
// "100".
void TestJsonWriter::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("zero") << 0.0 << QByteArray("0");
    QTest::newRow("integer") << 100.0 << QByteArray("100");
    QTest::newRow("half") << 0.5 << QByteArray("0.5");
    QTest::newRow("negative fraction") << -3.25 << QByteArray("-3.25");
    // 0.1 + 0.2 lies slightly above 0.3; with fifteen decimals it reads 0.300000000000000, and the
    // cut to sixteen characters plus zero stripping leave "0.3".
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QByteArray("0.3");
    // Fifteen decimals give 0.666666666666667, seventeen characters; cutting to sixteen drops the
    // rounded 7, leaving fourteen sixes.
    QTest::newRow("two thirds are cut, not rounded") << 2.0 / 3.0 << QByteArray("0.66666666666666");
    QTest::newRow("pi / 2") << 1.5707963267948966 << QByteArray("1.57079632679489");
    QTest::newRow("negative keeps sixteen digits") << -2.0 / 3.0 << QByteArray("-0.66666666666666");
    QTest::newRow("coordinate") << 123.456789 << QByteArray("123.456789");
    // Below 0.00001 in size the text takes exponent form with a capital E, no plus sign and no
    // leading exponent zeros: 0.0000099 gives 9.9E-6 while 0.00001 stays fixed.
    QTest::newRow("1E-6") << 0.000001 << QByteArray("1E-6");
    QTest::newRow("2.5E-6") << 0.0000025 << QByteArray("2.5E-6");
    QTest::newRow("negative tiny") << -0.0000001 << QByteArray("-1E-7");
    QTest::newRow("0.00001 stays fixed") << 0.00001 << QByteArray("0.00001");
    QTest::newRow("0.0000099") << 0.0000099 << QByteArray("9.9E-6");
    // Positive 1E14 is still written as fifteen digits, while -1E14 and 1E15 already take exponent
    // form.
    QTest::newRow("1E14 in full") << 1E14 << QByteArray("100000000000000");
    QTest::newRow("-1E14") << -1E14 << QByteArray("-1E14");
    QTest::newRow("1E15") << 1E15 << QByteArray("1E15");
    QTest::newRow("-1.5E20") << -1.5E20 << QByteArray("-1.5E20");
    QTest::newRow("fifteen integer digits keep the fraction") << 123456789012345.5 << QByteArray("123456789012345.5");
    // In exponent form the mantissa keeps fourteen decimals: DBL_MAX, 1.7976931348623157E308, ends
    // in ...231 although its next digit is 5, whereas the smallest double's ...4654 ends as ...47.
    QTest::newRow("largest double is cut to stay readable") << DBL_MAX << QByteArray("1.79769313486231E308");
    QTest::newRow("largest negative double") << -DBL_MAX << QByteArray("-1.79769313486231E308");
    QTest::newRow("just below the cut") << 1.797693134862314e308 << QByteArray("1.79769313486231E308");
    QTest::newRow("smallest double") << 4.9406564584124654e-324 << QByteArray("4.94065645841247E-324");
}

void TestJsonWriter::numberText()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(FormatJSONNumber(value)), text);
}

void TestJsonWriter::numberTextReadsBackClose_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("map coordinate") << -1023.123456789;
    QTest::newRow("angle") << 3.14159265358979;
    QTest::newRow("large") << 9.87654321e200;
    QTest::newRow("tiny") << -1.234e-300;
    QTest::newRow("largest double") << DBL_MAX;
}

void TestJsonWriter::numberTextReadsBackClose()
{
    QFETCH(double, value);
    const auto back = ParseJSONNumber(FormatJSONNumber(value));
    QVERIFY(back);
    // The text must read back within a relative 1e-13 of the value and stay finite; for DBL_MAX
    // this holds because its cut mantissa parses to a value just below it.
    QVERIFY(std::abs(*back - value) <= std::abs(value) * 1e-13);
    QVERIFY(std::isfinite(*back));
}

namespace {

// The number rule spelt out on the correctly rounded fixed notation: sixteen
// characters (seventeen with a sign), cut, then trailing zeros and point off.
std::string ReferenceFixedText(double value)
{
    // A double in fixed form with fifteen decimals needs at most a sign, 309 integer digits, a
    // point and fifteen digits, 326 characters, so 400 always suffices.
    char buf[400];
    // to_chars in fixed form with precision 15 writes exactly fifteen correctly rounded decimals,
    // so the text always contains a point.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 15);
    std::string text(buf, result.ptr);
    const std::size_t width = text.front() == '-' ? 17 : 16;
    // The cut applies only when the point lies before the last kept position: 12345678901234.56
    // has its point at 14 and is cut to "12345678901234.5", whereas a fifteen-digit integer part
    // keeps its whole fraction.
    if (text.size() > width && text.find('.') + 1 < width)
        text.resize(width);
    // The point stops the stripping before any integer zeros: 100 becomes "100.000000000000" after
    // the cut, then "100." and finally "100".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// The writer computes the fixed form its own way for speed: it must agree
// with the rule digit for digit, across magnitudes and at rounding edges.
void TestJsonWriter::numberTextMatchesTheDecimalRule()
{
    // A fixed seed makes any failing value reproducible from run to run.
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // Exponents -5 to 13 spread values from 1E-5 to just under 1E14, the fixed-notation range; the
    // skip below keeps only values inside it.
    std::uniform_int_distribution<int> exponent(-5, 13);
    for (int i = 0; i < 200000; ++i) {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 3 == 0)
            value = std::round(value * 1e6) / 1e6; // short decimals, as in data files
        if (i % 2 == 0)
            value = -value;
        // Values outside [0.00001, 1E14) take exponent form, which the reference does not model.
        if (std::fabs(value) < 0.00001 || std::fabs(value) >= 1e14)
            continue;
        const std::string expected = ReferenceFixedText(value);
        const std::string actual = FormatJSONNumber(value);
        // QFAIL ends the test at the first mismatch, printing the value with 17 significant digits
        // so it can be fed back exactly.
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("%1 gave %2 instead of %3")
                                 .arg(value, 0, 'g', 17)
                                 .arg(QString::fromStdString(actual), QString::fromStdString(expected))));
    }
}

// The expected text shows the layout: one member per line, a tab per nesting level, " : " between
// key and value, a comma after each member but the last, and colors as 0x with eight hex digits.
void TestJsonWriter::layoutOfNestedValues()
{
    TJSONObject root(nullptr);
    SetStr(&root, "modname", "N\xC3\xA9vtelen Mod");
    SetNum(&root, "random_seed", 25);
    SetColor(&root, "color_grass", 0x0000FF00);
    auto *buildings = GetArr(&root, "buildings", true);
    auto *building = buildings->Items.Add(std::make_unique<TJSONObject>(buildings));
    SetStr(building, "name", "Teleport");

    QCOMPARE(Written(root), CrLfLines({"{", "\t\"modname\" : \"N\xC3\xA9vtelen Mod\",", "\t\"random_seed\" : 25,",
                                       "\t\"color_grass\" : 0x0000FF00,", "\t\"buildings\" : [", "\t\t{",
                                       "\t\t\t\"name\" : \"Teleport\"", "\t\t}", "\t]", "}"}));
}

void TestJsonWriter::stringEscapes()
{
    // The fourteen characters cover every escape the writer makes, plus a control byte and a
    // two-byte UTF-8 letter.
    TJSONString value(nullptr, std::string("a/b\tc\x01\"\\\b\f\n\r\xC3\xA9", 14));
    // '/' becomes \/, tab, quote, backslash, backspace, form feed, newline and carriage return get
    // two-character escapes, while byte 0x01 and the UTF-8 bytes are written unchanged.
    QCOMPARE(Written(value), QByteArray("\"a\\/b\\tc\x01\\\"\\\\\\b\\f\\n\\r\xC3\xA9\""));
}

void TestJsonWriter::hexaDigits_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QByteArray>("text");
    // 0x is always followed by eight uppercase hex digits, zero padded.
    QTest::newRow("zero") << 0u << QByteArray("0x00000000");
    QTest::newRow("red") << 0x00FF0000u << QByteArray("0x00FF0000");
    QTest::newRow("all bits") << 0xFFFFFFFFu << QByteArray("0xFFFFFFFF");
    QTest::newRow("mixed") << 0x8A0B0C0Du << QByteArray("0x8A0B0C0D");
}

void TestJsonWriter::hexaDigits()
{
    QFETCH(quint32, value);
    QFETCH(QByteArray, text);
    QCOMPARE(Written(TJSONHexa(nullptr, value)), text);
}

void TestJsonWriter::convertsToAnsiForAnAnsiText()
{
    TJSONObject root(nullptr);
    // Key and value are both converted and the '/' is still escaped; each missing character, here
    // a three-byte and a two-byte UTF-8 sequence, becomes a single '?'.
    SetStr(&root, "n\xC3\xA9v", "N\xC3\xA9vtelen \xC5\x91\xC5\xB1 \xE4\xB8\xAD\xC3\xB1/");
    // é, ő and ű have their single Windows-1250 byte; what the code page lacks becomes '?'.
    QCOMPARE(Written(root, TJSONEncoding::AnsiCodePage),
             CrLfLines({"{", "\t\"n\xE9v\" : \"N\xE9vtelen \xF5\xFB ??\\/\"", "}"}));
}

// The inner object has a name without a value, so its list check fails once writing reaches it.
void TestJsonWriter::mismatchedListsFailBeforeWritingTheObject()
{
    TJSONObject root(nullptr);
    auto *inner = root.Append("inner", std::make_unique<TJSONObject>(&root));
    inner->Names.Add(std::make_unique<TJSONString>(inner, "lonely"));
    TJSONWriteStream stream;
    try {
        root.WriteToStream(stream);
        QFAIL("the object was written");
    } catch (const EJSONObjectException &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("Name count!=Value count"));
    }
    // The stream keeps what was written before the failure, ending after the inner key and before
    // any brace of its value, with CRLF line ends, and its indent level is back at 0 although the
    // outer object had raised it.
    QCOMPARE(QByteArray::fromStdString(stream.Bytes), QByteArray("{\r\n\t\"inner\" : "));
    QCOMPARE(stream.IndentLevel, 0);
}

void TestJsonWriter::numberThatIsNotFiniteIsRefused_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("NaN") << std::nan("") << QByteArray("Number that is not finite cannot be written: NaN");
    QTest::newRow("infinity") << HUGE_VAL << QByteArray("Number that is not finite cannot be written: Infinity");
    QTest::newRow("minus infinity") << -HUGE_VAL
                                    << QByteArray("Number that is not finite cannot be written: -Infinity");
}

// Neither the game nor the editor could read the file back.
void TestJsonWriter::numberThatIsNotFiniteIsRefused()
{
    QFETCH(double, value);
    QFETCH(QByteArray, message);
    TJSONObject root(nullptr);
    auto *teleports = root.Append("teleports", std::make_unique<TJSONArray>(&root));
    // The number sits inside an array inside an object, so the refusal has to come out of nested
    // writing as EJSONNumberException.
    teleports->Items.Add(std::make_unique<TJSONNumber>(teleports, value));
    try {
        Written(root);
        QFAIL("the number was written");
    } catch (const EJSONNumberException &error) {
        QCOMPARE(QByteArray(error.what()), message);
    }
}

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
