// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/linediff.h"

#include <QTest>

namespace {

// One letter a line.
QStringList Text(const char *letters)
{
    // The loop stops at the terminating zero, so an empty string gives an empty list.
    QStringList lines;
    for (const char *letter = letters; *letter; ++letter)
        lines.append(QString(QLatin1Char(*letter)));
    return lines;
}

// '1' for a kept line, '0' for a new or changed one.
QString Mask(const std::vector<bool> &kept)
{
    QString mask;
    // The mask has one character for each line of the list passed in, in order.
    for (const bool line : kept)
        mask += line ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

} // namespace

// Table-driven tests of `KeptLines`. The texts are written one letter per line, and the result is
// compared as a mask with one character for each line of the second text.
class TestLineDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptLines_data();
    void keptLines();
    void tooManyEditsChangeTheWholeStretch();
};

void TestLineDiff::keptLines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("kept");
    // Every mask has the length of the `after` text, not of `before`.
    QTest::newRow("unchanged") << QStringLiteral("abcde") << QStringLiteral("abcde") << QStringLiteral("11111");
    QTest::newRow("one line changed") << QStringLiteral("abcde") << QStringLiteral("abXde") << QStringLiteral("11011");
    // The inserted X is the only new line, so the mask is six long with a 0 in the third place.
    QTest::newRow("line inserted") << QStringLiteral("abcde") << QStringLiteral("abXcde") << QStringLiteral("110111");
    // A deletion leaves nothing new in `after`, so all four remaining lines are kept.
    QTest::newRow("line deleted") << QStringLiteral("abcde") << QStringLiteral("abde") << QStringLiteral("1111");
    QTest::newRow("first and last changed")
        << QStringLiteral("abcde") << QStringLiteral("XbcdY") << QStringLiteral("01110");
    QTest::newRow("two edits apart") << QStringLiteral("abcdefgh") << QStringLiteral("aXcdefYh")
                                     << QStringLiteral("10111101");
    QTest::newRow("insert and delete apart")
        << QStringLiteral("abcdefgh") << QStringLiteral("aXbcdeg") << QStringLiteral("1011111");
    // `a` moves from the front to fourth place. `b c d` and `e` form the longer common run and are
    // kept, so `a` counts as new.
    QTest::newRow("line moved down") << QStringLiteral("abcde") << QStringLiteral("bcdae") << QStringLiteral("11101");
    // Among the equal `}` lines, the inserted pair is marked as `X}`, the fifth and sixth lines.
    // The `}` before `X` is matched to the old line.
    QTest::newRow("repeated lines") << QStringLiteral("a}b}c}") << QStringLiteral("a}b}X}c}")
                                    << QStringLiteral("11110011");
    // An empty `before` makes every line of `after` new.
    QTest::newRow("all new") << QStringLiteral("") << QStringLiteral("abc") << QStringLiteral("000");
    // An empty `after` gives an empty mask, whatever `before` held.
    QTest::newRow("all removed") << QStringLiteral("abc") << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("replaced") << QStringLiteral("abc") << QStringLiteral("XYZ") << QStringLiteral("000");
}

void TestLineDiff::keptLines()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, kept);
    // `qPrintable` hands `Text` a byte string for each letter; the call uses the default limit on
    // edits.
    QCOMPARE(Mask(KeptLines(Text(qPrintable(before)), Text(qPrintable(after)))), kept);
}

void TestLineDiff::tooManyEditsChangeTheWholeStretch()
{
    // Four edits are needed, two lines out and two in; with three allowed,
    // all between the common head and tail counts as changed, "c" too.
    const QStringList before = Text("abcdz");
    const QStringList after = Text("aXcYz");
    // The third argument limits the edits. At four, the two changes fit, so only X and Y are
    // marked new.
    QCOMPARE(Mask(KeptLines(before, after, 4)), QStringLiteral("10101"));
    // At three, the whole stretch from `b` to `d` is marked as changed.
    QCOMPARE(Mask(KeptLines(before, after, 3)), QStringLiteral("10001"));
}

QTEST_APPLESS_MAIN(TestLineDiff)
#include "tst_linediff.moc"
