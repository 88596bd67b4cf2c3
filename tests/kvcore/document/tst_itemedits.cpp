// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/document/itemedits.h"
#include "kvcore/json/jsonmembers.h"

#include <QTest>

class TestItemEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addsWithDefaults_data();
    void addsWithDefaults();
    void addedBuildingsMayShareTheirKey();
    void addToWrongSectionTypeAddsNothing();
    void swapsWithinOneContainer_data();
    void swapsWithinOneContainer();
    void refusesSwapAcrossContainers();
};

// Each row adds one item of a kind at x 10.123456789 and z -5 to a document that holds only hats
// ["old"], then gives the caption the new item gets and the whole document as written afterwards.
void TestItemEdits::addsWithDefaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<QByteArray>("written");

    // A hat is a plain string that holds its caption, appended to the hats list that already
    // exists.
    QTest::newRow("hat") << int(TItemKind::Hat) << QByteArray("kalap")
                         << CrLfLines({"{", "\t\"hats\" : [", "\t\t\"old\",", "\t\t\"kalap\"", "\t]", "}"});
    // A missing section is created after the existing ones, and the item's point is placed at the
    // given x and z with y 0.
    QTest::newRow("camera") << int(TItemKind::MenuCamera) << QByteArray("Kamera")
                            << CrLfLines({"{", "\t\"hats\" : [", "\t\t\"old\"", "\t],", "\t\"menubackgrounds\" : [",
                                          "\t\t{", "\t\t\t\"x\" : 10.123456789,", "\t\t\t\"y\" : 0,",
                                          "\t\t\t\"z\" : -5", "\t\t}", "\t]", "}"});
    QTest::newRow("building") << int(TItemKind::Building) << QByteArray("noname")
                              << CrLfLines({"{", "\t\"hats\" : [", "\t\t\"old\"", "\t],", "\t\"buildings\" : {",
                                            "\t\t\"noname\" : {", "\t\t\t\"position\" : [", "\t\t\t\t{",
                                            "\t\t\t\t\t\"x\" : 10.123456789,", "\t\t\t\t\t\"y\" : 0,",
                                            "\t\t\t\t\t\"z\" : -5", "\t\t\t\t}", "\t\t\t]", "\t\t}", "\t}", "}"});
    // A new terrain modifier also gets radius 15.
    QTest::newRow("terrain modifier") << int(TItemKind::TerrainM) << QByteArray("Talajmódosító")
                                      << CrLfLines({"{", "\t\"hats\" : [", "\t\t\"old\"", "\t],",
                                                    "\t\"terrain_modifiers\" : [", "\t\t{",
                                                    "\t\t\t\"x\" : 10.123456789,", "\t\t\t\"y\" : 0,",
                                                    "\t\t\t\"z\" : -5,", "\t\t\t\"radius\" : 15", "\t\t}", "\t]", "}"});
    // A new teleport gets radius 1 and visible_range 20. Its to end is 40 further along z than its
    // from end: -5 - 40 = -45.
    QTest::newRow("teleport") << int(TItemKind::Teleport) << QByteArray("Teleport")
                              << CrLfLines({"{",
                                            "\t\"hats\" : [",
                                            "\t\t\"old\"",
                                            "\t],",
                                            "\t\"teleports\" : [",
                                            "\t\t{",
                                            "\t\t\t\"radius\" : 1,",
                                            "\t\t\t\"visible_range\" : 20,",
                                            "\t\t\t\"from\" : {",
                                            "\t\t\t\t\"x\" : 10.123456789,",
                                            "\t\t\t\t\"y\" : 0,",
                                            "\t\t\t\t\"z\" : -5",
                                            "\t\t\t},",
                                            "\t\t\t\"to\" : {",
                                            "\t\t\t\t\"x\" : 10.123456789,",
                                            "\t\t\t\t\"y\" : 0,",
                                            "\t\t\t\t\"z\" : -45",
                                            "\t\t\t}",
                                            "\t\t}",
                                            "\t]",
                                            "}"});
}

void TestItemEdits::addsWithDefaults()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, caption);
    QFETCH(QByteArray, written);
    // The document starts with one hat, so every row also checks that existing sections are kept
    // and new ones are appended after them.
    const auto root = ParsedObject("{\"hats\" : [\"old\"]}");
    const TItemEntry entry = AddItem(root.get(), static_cast<TItemKind>(kind), 10.123456789, -5);
    QCOMPARE(entry.Kind, static_cast<TItemKind>(kind));
    QCOMPARE(QByteArray::fromStdString(entry.Caption), caption);
    QCOMPARE(Written(*root), written);
    // The entry's value sits in a section container, and that container hangs directly from the
    // root.
    QVERIFY(entry.Value->Parent);
    QCOMPARE(entry.Value->Parent->Parent, root.get());
}

// A building added next to an existing noname gets the same key, not a free one; the object then
// holds two members with that key.
void TestItemEdits::addedBuildingsMayShareTheirKey()
{
    const auto root = ParsedObject("{\"buildings\" : {\"noname\" : {}}}");
    const TItemEntry entry = AddItem(root.get(), TItemKind::Building, 0, 0);
    auto *buildings = GetObj(root.get(), "buildings", false);
    QCOMPARE(buildings->Count(), 2);
    // The entry points at the new member at index 1, not at the first one that shares its key.
    QCOMPARE(entry.Key, buildings->NameAt(1));
    QCOMPARE(entry.Value, buildings->ValueAt(1));
}

// hats is an object here, not a list, so AddItem throws EInvalidCast. The written bytes must not
// change, so nothing may be created before the throw.
void TestItemEdits::addToWrongSectionTypeAddsNothing()
{
    const auto root = ParsedObject("{\"hats\" : {\"a\" : 1}}");
    const QByteArray before = Written(*root);
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, AddItem(root.get(), TItemKind::Hat, 0, 0));
    QCOMPARE(Written(*root), before);
}

// Each row swaps the items at two indexes of one section and gives the whole document as written
// afterwards.
void TestItemEdits::swapsWithinOneContainer_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QByteArray>("written");
    // Swapping indexes 2 and 0 of [1, 2, 3, 4, 5] gives [3, 2, 1, 4, 5]; the items between them
    // stay in place.
    QTest::newRow("third camera onto the first")
        << QByteArray("{\"c\" : [1, 2, 3, 4, 5]}") << QByteArray("c") << 2 << 0
        << CrLfLines({"{", "\t\"c\" : [", "\t\t3,", "\t\t2,", "\t\t1,", "\t\t4,", "\t\t5", "\t]", "}"});
    // In an object, each key moves with its value: swapping A and C gives C, B, A.
    QTest::newRow("vehicles with their keys")
        << QByteArray("{\"v\" : {\"A\" : 1, \"B\" : 2, \"C\" : 3}}") << QByteArray("v") << 0 << 2
        << CrLfLines({"{", "\t\"v\" : {", "\t\t\"C\" : 3,", "\t\t\"B\" : 2,", "\t\t\"A\" : 1", "\t}", "}"});
}

void TestItemEdits::swapsWithinOneContainer()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, section);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QByteArray, written);
    const auto root = ParsedObject(document);
    TJSONStreamClass *container = root->ByName(section.toStdString());
    // Takes the value at index i, from a list's items or from an object's values. SwapItems gets
    // values only, so it has to find an object item's key by itself.
    const auto itemAt = [&](int i) {
        if (auto *array = dynamic_cast<TJSONArray *>(container))
            return array->ItemAt(i);
        return JSONCast<TJSONObject>(container)->ValueAt(i);
    };
    QVERIFY(SwapItems(itemAt(first), itemAt(second)));
    QCOMPARE(Written(*root), written);
}

void TestItemEdits::refusesSwapAcrossContainers()
{
    // Each vehicle has its own wheels object, so the two wheels lie in different containers.
    const auto root = ParsedObject("{\"vehicle\" : {\"A\" : {\"wheels\" : {}}, \"B\" : {\"wheels\" : {}}}}");
    const QByteArray before = Written(*root);
    auto *vehicles = GetObj(root.get(), "vehicle", false);
    // SwapItems returns false for values from different containers, and the written bytes stay as
    // they were.
    QVERIFY(!SwapItems(GetObj(vehicles->ValueAt(0), "wheels", false), GetObj(vehicles->ValueAt(1), "wheels", false)));
    QCOMPARE(Written(*root), before);
}

QTEST_GUILESS_MAIN(TestItemEdits)
#include "tst_itemedits.moc"
