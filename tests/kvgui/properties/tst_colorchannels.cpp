// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/properties/colorchannels.h"

#include <QTest>

class TestColorChannels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void getColorChannel_data();
    void getColorChannel();
    void setColorChannel_data();
    void setColorChannel();
};

// Expected values put channel 0 (blue) in the lowest byte and channel 3 (alpha) in the highest,
// e.g. index 2 of 0x12345678 gives 0x34; indices outside 0..3, including 32, are expected to read
// as 0.
void TestColorChannels::getColorChannel_data()
{
    QTest::addColumn<std::uint32_t>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("channel");
    QTest::newRow("blue is the lowest byte") << 0x12345678u << 0 << 0x78;
    QTest::newRow("green") << 0x12345678u << 1 << 0x56;
    QTest::newRow("red") << 0x12345678u << 2 << 0x34;
    QTest::newRow("alpha is the highest byte") << 0x12345678u << 3 << 0x12;
    QTest::newRow("half-transparent red: red") << 0x80FF0000u << 2 << 255;
    QTest::newRow("half-transparent red: alpha") << 0x80FF0000u << 3 << 128;
    QTest::newRow("half-transparent red: green") << 0x80FF0000u << 1 << 0;
    QTest::newRow("below the channels") << 0xFFFFFFFFu << -1 << 0;
    QTest::newRow("above the channels") << 0xFFFFFFFFu << 4 << 0;
    QTest::newRow("a whole word's shift") << 0xFFFFFFFFu << 32 << 0;
}

void TestColorChannels::getColorChannel()
{
    QFETCH(std::uint32_t, value);
    QFETCH(int, index);
    QFETCH(int, channel);
    // The braces widen the byte to int so that both sides of QCOMPARE have the int type of the
    // channel column.
    QCOMPARE(int{GetColorChannel(value, index)}, channel);
}

// Only the chosen byte is replaced and the other three are kept, e.g. 0xAB at index 1 of
// 0x12345678 gives 0x1234AB78; an index outside 0..3 leaves the value untouched.
void TestColorChannels::setColorChannel_data()
{
    QTest::addColumn<std::uint32_t>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("channel");
    QTest::addColumn<std::uint32_t>("result");
    QTest::newRow("blue") << 0x12345678u << 0 << 0xAB << 0x123456ABu;
    QTest::newRow("green") << 0x12345678u << 1 << 0xAB << 0x1234AB78u;
    QTest::newRow("red") << 0x12345678u << 2 << 0xAB << 0x12AB5678u;
    QTest::newRow("alpha") << 0x12345678u << 3 << 0xAB << 0xAB345678u;
    QTest::newRow("clears the old bits") << 0xFFFFFFFFu << 2 << 0x00 << 0xFF00FFFFu;
    QTest::newRow("sets into nothing") << 0x00000000u << 3 << 0x80 << 0x80000000u;
    QTest::newRow("same byte") << 0x80FF0000u << 2 << 0xFF << 0x80FF0000u;
    QTest::newRow("below the channels") << 0x12345678u << -1 << 0xAB << 0x12345678u;
    QTest::newRow("above the channels") << 0x12345678u << 4 << 0xAB << 0x12345678u;
}

void TestColorChannels::setColorChannel()
{
    QFETCH(std::uint32_t, value);
    QFETCH(int, index);
    QFETCH(int, channel);
    QFETCH(std::uint32_t, result);
    // The channel column is int, so it is narrowed to the setter's byte type; every row's channel
    // fits in 0..255.
    const std::uint32_t changed = SetColorChannel(value, index, static_cast<std::uint8_t>(channel));
    QCOMPARE(changed, result);
    // The round trip is checked only for real channels, since an out-of-range index reads back 0,
    // not the channel that was passed in.
    if (index >= 0 && index < ColorChannel::Count)
        QCOMPARE(int{GetColorChannel(changed, index)}, channel);
}

QTEST_APPLESS_MAIN(TestColorChannels)
#include "tst_colorchannels.moc"
