// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/document/itembatch.h"
#include "kvcore/map/itemmappoint.h"

#include <QTest>

class TestItemBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesReadBackAsTheyWereWritten_data();
    void copiesReadBackAsTheyWereWritten();
    void foreignTextIsNoBatch_data();
    void foreignTextIsNoBatch();
    void wrongTypedSectionTakesNoPaste_data();
    void wrongTypedSectionTakesNoPaste();
    void freeKeyCountsOnFromTheBase_data();
    void freeKeyCountsOnFromTheBase();
    void freeKeysTakenInTurn();
    void shiftMovesEveryPointTheMapShows_data();
    void shiftMovesEveryPointTheMapShows();
};

// The three rows cover the three section shapes: a keyed object of buildings, a list of teleport
// objects and a list of hat strings. Unknown members, a null and a hexadecimal number check that
// the batch keeps what it does not understand.
void TestItemBatch::copiesReadBackAsTheyWereWritten_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("buildings") << int(TItemKind::BuildingsRoot)
                               << QByteArray(
                                      R"({"buildings": {"A": {"position": [{"x": 1, "z": 2}], "odd": [true, null]},
                                                  "B": {"zone": "ő"}}})");
    QTest::newRow("teleports") << int(TItemKind::TeleportsRoot)
                               << QByteArray(
                                      R"({"teleports": [{"name": "T", "from": {"x": 1}, "extra": 0xFF00FF00}]})");
    QTest::newRow("hats") << int(TItemKind::HatsRoot) << QByteArray(R"({"hats": ["kalap", "sisak"]})");
}

void TestItemBatch::copiesReadBackAsTheyWereWritten()
{
    QFETCH(int, section);
    QFETCH(QByteArray, document);
    const auto root = ParsedObject(document);
    // The batch is made from the items of the one section named by the row.
    const TItemBatch batch(SectionItems(root.get(), TItemKind(section)));
    // Reads back the text that the batch itself wrote; it must parse again as a batch of the same
    // section.
    const std::optional<TItemBatch> read = TItemBatch::FromText(batch.Text());
    QVERIFY(read);
    QCOMPARE(int(read->Section()), section);
    QCOMPARE(read->Text(), batch.Text());
    // The items in the section's own layout, unknown members and all.
    const QByteArray key = QByteArray::fromStdString(root->NameAt(0)->Value);
    // The batch text is the document written out with its one section key replaced by a kind
    // member that names the section, followed by an items member, in Written's layout with CRLF
    // and tabs. For example, "hats" : [ becomes "kind" : "hats", then a new line, a tab, and
    // "items" : [.
    const QByteArray expected =
        Written(*root).replace("\"" + key + "\" :", "\"kind\" : \"" + key + "\",\r\n\t\"items\" :");
    QCOMPARE(QByteArray::fromStdString(batch.Text()), expected);
    // The read-back batch holds as many items as the section did.
    QCOMPARE(read->Count(), int(SectionItems(root.get(), TItemKind(section)).size()));
}

// Each row gives text that must be refused and the exact Hungarian reason. The rows show that kind
// is matched with its case ("HATS" is refused), that vehicles cannot be pasted, that an empty
// items list is refused, and that trailing text after the JSON is refused.
void TestItemBatch::foreignTextIsNoBatch_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("why");
    const QString notJson = QStringLiteral("nem JSON szöveg");
    QTest::newRow("words") << QByteArray("Őrtorony") << notJson;
    QTest::newRow("empty") << QByteArray("") << notJson;
    QTest::newRow("broken") << QByteArray(R"({"kind": "hats", "items": ["a")") << notJson;
    QTest::newRow("no kind") << QByteArray(R"({"items": ["a"]})") << QStringLiteral("a „kind” hiányzik");
    QTest::newRow("kind that is no text")
        << QByteArray(R"({"kind": 5, "items": ["a"]})") << QStringLiteral("a „kind” nem szöveg");
    QTest::newRow("two kinds") << QByteArray(R"({"kind": "hats", "kind": "teleports", "items": ["a"]})")
                               << QStringLiteral("kétszer áll benne „kind”");
    QTest::newRow("unknown kind") << QByteArray(R"({"kind": "cars", "items": ["a"]})")
                                  << QStringLiteral("„cars” elemei nem illeszthetők be");
    QTest::newRow("fixed set of vehicles") << QByteArray(R"({"kind": "vehicle", "items": {"V": {}}})")
                                           << QStringLiteral("„vehicle” elemei nem illeszthetők be");
    QTest::newRow("kind in other case") << QByteArray(R"({"kind": "HATS", "items": ["a"]})")
                                        << QStringLiteral("„HATS” elemei nem illeszthetők be");
    QTest::newRow("no items") << QByteArray(R"({"kind": "hats", "items": []})")
                              << QStringLiteral("az „items” nem „hats” elemeket tartalmaz");
    QTest::newRow("buildings as a list") << QByteArray(R"({"kind": "buildings", "items": [{}]})")
                                         << QStringLiteral("az „items” nem „buildings” elemeket tartalmaz");
    QTest::newRow("teleport that is a number") << QByteArray(R"({"kind": "teleports", "items": [{}, 5]})")
                                               << QStringLiteral("az „items” nem „teleports” elemeket tartalmaz");
    QTest::newRow("hat that is an object") << QByteArray(R"({"kind": "hats", "items": [{}]})")
                                           << QStringLiteral("az „items” nem „hats” elemeket tartalmaz");
    QTest::newRow("text after it") << QByteArray(R"({"kind": "hats", "items": ["a"]} and more)")
                                   << QStringLiteral("olvasáskor szöveg veszne el");
}

void TestItemBatch::foreignTextIsNoBatch()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, why);
    // Receives the refusal reason, which is compared word for word below.
    std::string told;
    QVERIFY(!TItemBatch::FromText(text.toStdString(), &told));
    QCOMPARE(QString::fromStdString(told), why);
    // Without the reason pointer, the same text must still be refused.
    QVERIFY(!TItemBatch::FromText(text.toStdString()));
}

// A missing section and a section of the right type both allow the paste, shown as an empty
// reason. Only a section of the wrong JSON type refuses it.
void TestItemBatch::wrongTypedSectionTakesNoPaste_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("batch");
    QTest::addColumn<QString>("why");
    const QByteArray hats = R"({"kind": "hats", "items": ["a"]})";
    const QByteArray buildings = R"({"kind": "buildings", "items": {"B": {}}})";
    QTest::newRow("missing section") << QByteArray("{}") << hats << QString();
    QTest::newRow("right type") << QByteArray(R"({"hats": []})") << hats << QString();
    QTest::newRow("list that is a number") << QByteArray(R"({"hats": 5})") << hats
                                           << QStringLiteral("a fájlban a „hats” nem tömb, így nem kaphat elemeket");
    QTest::newRow("keyed section that is a list")
        << QByteArray(R"({"buildings": [1]})") << buildings
        << QStringLiteral("a fájlban a „buildings” nem objektum, így nem kaphat elemeket");
    // Keys are found as the document finds them, ASCII case aside.
    QTest::newRow("other case") << QByteArray(R"({"BUILDINGS": "x"})") << buildings
                                << QStringLiteral("a fájlban a „buildings” nem objektum, így nem kaphat elemeket");
}

void TestItemBatch::wrongTypedSectionTakesNoPaste()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, batch);
    QFETCH(QString, why);
    const auto root = ParsedObject(document);
    const std::optional<TItemBatch> read = TItemBatch::FromText(batch.toStdString());
    QVERIFY(read);
    // PasteRefusal returns an empty string when the paste may go ahead, and otherwise a reason
    // naming the section and the type it would need.
    QCOMPARE(QString::fromStdString(PasteRefusal(*root, *read)), why);
}

// Each row gives a key, the keys already taken in lower case, and the key Take returns. A trailing
// underscore with digits is read as a count on the base: "Malom_2" with malom and malom_2 taken
// goes on to Malom_3. "Malom_" and "Malom_b" have no digits after the underscore, so the whole key
// is the base and gets "_2".
void TestItemBatch::freeKeyCountsOnFromTheBase_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArrayList>("taken");
    QTest::addColumn<QString>("free");
    QTest::newRow("free as it is") << "Malom" << QByteArrayList{"Torony"} << "Malom";
    QTest::newRow("first copy") << "Malom" << QByteArrayList{"malom"} << "Malom_2";
    // malom_2 is taken, so the count goes on to 3, the first free number; the taken malom_4 lies
    // beyond it and plays no part.
    QTest::newRow("next free") << "Malom" << QByteArrayList{"malom", "malom_2", "malom_4"} << "Malom_3";
    QTest::newRow("copy of a copy") << "Malom_2" << QByteArrayList{"malom", "malom_2"} << "Malom_3";
    QTest::newRow("a name that only ends in _") << "Malom_" << QByteArrayList{"malom_"} << "Malom__2";
    QTest::newRow("letters after _") << "Malom_b" << QByteArrayList{"malom_b"} << "Malom_b_2";
}

void TestItemBatch::freeKeyCountsOnFromTheBase()
{
    QFETCH(QString, key);
    QFETCH(QByteArrayList, taken);
    QFETCH(QString, free);
    // The taken names are already lower case here, and Take still finds "Malom" taken by "malom",
    // so a key's case does not make it free.
    std::unordered_set<std::string> lowered;
    for (const QByteArray &name : taken)
        lowered.insert(name.toStdString());
    QCOMPARE(QString::fromStdString(TFreeKeys(lowered).Take(key.toStdString())), free);
}

// Each key freed is taken for the next, and a number passed over for one
// key of a base stays taken for the others of that base.
void TestItemBatch::freeKeysTakenInTurn()
{
    // Trace of the rows: Malom gives Malom_3. Malom_2 has base Malom, and 2, 3 and 4 are taken, so
    // it gives Malom_5. Torony is free and stays Torony. The next Malom gives Malom_6, and malom_3
    // gives malom_7, keeping its own case. After that, Torony gives Torony_2, Torony_2 skips the
    // taken torony_3 and gives Torony_4, and the last Torony gives Torony_5.
    TFreeKeys keys({"malom", "malom_2", "malom_4", "torony_3"});
    QStringList freed;
    for (const char *key : {"Malom", "Malom_2", "Torony", "Malom", "malom_3", "Torony", "Torony_2", "Torony"})
        freed.append(QString::fromStdString(keys.Take(key)));
    QCOMPARE(freed, (QStringList{QStringLiteral("Malom_3"), QStringLiteral("Malom_5"), QStringLiteral("Torony"),
                                 QStringLiteral("Malom_6"), QStringLiteral("malom_7"), QStringLiteral("Torony_2"),
                                 QStringLiteral("Torony_4"), QStringLiteral("Torony_5")}));
}

// Each row is an item of one kind before and after a shift of 16 on x and 16 on z. y, radius and
// members that the map does not draw as points keep their values.
void TestItemBatch::shiftMovesEveryPointTheMapShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("shifted");
    // A terrain modifier is its own point: x 1 becomes 17, z -2 becomes 14, and y and radius stay
    // as they were.
    QTest::newRow("own point") << int(TItemKind::TerrainM) << QByteArray(R"({"x": 1, "y": 5, "z": -2, "radius": 3})")
                               << QByteArray(R"({"x": 17, "y": 5, "z": 14, "radius": 3})");
    // Only the objects in a building's position list move, and only on the axes they hold: the
    // y-only object and the bare 7 stay, and so does the building's own x, which is not a map
    // point for this kind.
    QTest::newRow("positions") << int(TItemKind::Building)
                               << QByteArray(R"({"position": [{"x": 1, "z": 2}, {"y": 0}, 7], "x": 0})")
                               << QByteArray(R"({"position": [{"x": 17, "z": 18}, {"y": 0}, 7], "x": 0})");
    QTest::newRow("both ends") << int(TItemKind::Teleport)
                               << QByteArray(R"({"from": {"x": 1, "z": 2}, "to": {"x": 3, "z": 4}, "radius": 1})")
                               << QByteArray(R"({"from": {"x": 17, "z": 18}, "to": {"x": 19, "z": 20}, "radius": 1})");
    // Half a place is no place on the map: the end stays whole, as it was.
    QTest::newRow("an end the map does not draw")
        << int(TItemKind::Teleport) << QByteArray(R"({"from": {"x": 1, "z": 2}, "to": {"x": "a", "z": 0}})")
        << QByteArray(R"({"from": {"x": 17, "z": 18}, "to": {"x": "a", "z": 0}})");
    // A position member that is an object rather than a list is left as it is.
    QTest::newRow("wrong-typed positions") << int(TItemKind::Building) << QByteArray(R"({"position": {"x": 1}})")
                                           << QByteArray(R"({"position": {"x": 1}})");
    // Vehicles have no point on the map, so nothing in them moves.
    QTest::newRow("not on the map") << int(TItemKind::Vehicle) << QByteArray(R"({"x": 1})")
                                    << QByteArray(R"({"x": 1})");
}

void TestItemBatch::shiftMovesEveryPointTheMapShows()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, shifted);
    const auto value = ParsedObject(item);
    // Shifts by 16 on both map axes, in place, on the parsed value.
    ShiftOnMap(TItemKind(kind), value.get(), 16, 16);
    // Both sides are compared as written bytes, so the numbers are formatted the same way.
    QCOMPARE(Written(*value), Written(*ParsedObject(shifted)));
}

QTEST_MAIN(TestItemBatch)
#include "tst_itembatch.moc"
