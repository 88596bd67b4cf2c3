// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/foldedsearch.h"

#include <QTest>

class TestFoldedSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folds_data();
    void folds();
    void finds_data();
    void finds();
};

void TestFoldedSearch::folds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("every Hungarian accent, small")
        << QStringLiteral("árvíztűrő tükörfúrógép") << QStringLiteral("arvizturo tukorfurogep");
    QTest::newRow("every Hungarian accent, capital")
        << QStringLiteral("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP") << QStringLiteral("arvizturo tukorfurogep");
    // The double acute letters have no Latin-1 plain form, so they must be folded to plain o and u
    // like the other accents.
    QTest::newRow("double acute") << QStringLiteral("Őrtorony") << QStringLiteral("ortorony");
    // Typed on a keyboard that composes: a letter, then the accent.
    QTest::newRow("combining accent") << QStringLiteral("O\u030Brtorony") << QStringLiteral("ortorony");
    // Text with no accents and no capitals comes back unchanged.
    QTest::newRow("plain stays") << QStringLiteral("malom 2") << QStringLiteral("malom 2");
    // Only letters are folded; underscores, hyphens, digits, brackets and spaces keep their place.
    QTest::newRow("signs and digits stay") << QStringLiteral("Híd_3-as (régi)") << QStringLiteral("hid_3-as (regi)");
    // A null string folds to an empty string, and QCOMPARE treats the two as equal.
    QTest::newRow("empty") << QString() << QString();
}

void TestFoldedSearch::folds()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(FoldedForSearch(text), folded);
}

void TestFoldedSearch::finds_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("found");
    // The filter and the caption are both folded, so "Őrtorony" becomes "ortorony" and contains
    // "orto".
    QTest::newRow("orto finds Őrtorony") << QStringLiteral("Őrtorony") << QStringLiteral("orto") << true;
    // Folding works in both directions: "ŐRTÓ" folds to "orto", which "ortobazis" contains.
    QTest::newRow("accented filter, plain caption") << QStringLiteral("Ortobazis") << QStringLiteral("ŐRTÓ") << true;
    QTest::newRow("inside a word") << QStringLiteral("Kapu az őrtoronyhoz") << QStringLiteral("TORONY") << true;
    // An accent is dropped but the letter stays: "Út" folds to "ut", which does not contain "ot".
    QTest::newRow("u is not o") << QStringLiteral("Út") << QStringLiteral("ot") << false;
    QTest::newRow("longer than the caption") << QStringLiteral("Tó") << QStringLiteral("tavak") << false;
    // QString::contains is true for an empty needle, so an empty filter keeps every caption.
    QTest::newRow("empty filter finds all") << QStringLiteral("Malom") << QString() << true;
}

void TestFoldedSearch::finds()
{
    QFETCH(QString, caption);
    QFETCH(QString, filter);
    QFETCH(bool, found);
    // Matches the search the way a filter box does it: both sides folded, then a plain substring
    // test.
    QCOMPARE(FoldedForSearch(caption).contains(FoldedForSearch(filter)), found);
}

QTEST_MAIN(TestFoldedSearch)
#include "tst_foldedsearch.moc"
