// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/mapscene.h"

#include <QTest>

#include <algorithm>

namespace {

// The fixture document. Building A has two positions and B has one, so two selections can differ
// by building (A against B) or by position index within A (0 against 1).
const QByteArray Document =
    "{\"buildings\" : {\"A\" : {\"position\" : [{\"x\" : 0, \"z\" : 0}, {\"x\" : 5, \"z\" : 5}]},"
    "                 \"B\" : {\"position\" : [{\"x\" : 9, \"z\" : 9}]}}}";

// Compares the lists pairwise on every drawn field. std::equal over both full ranges returns false
// when the lengths differ, so an extra or missing shape also counts as different. Style is
// compared as a pointer, so two shapes match only when they share the same style object.
bool SameShapes(const std::vector<TMapShape> &first, const std::vector<TMapShape> &second)
{
    const auto same = [](const TMapShape &a, const TMapShape &b) {
        return a.Kind == b.Kind && a.Style == b.Style && a.Color == b.Color && a.At == b.At && a.To == b.To
               && a.Text == b.Text && a.Radius == b.Radius && a.Angle == b.Angle;
    };
    return std::equal(first.begin(), first.end(), second.begin(), second.end(), same);
}

// A selection of the document's building by its key, or of none.
struct TSelectionRow
{
    // Left empty, the selection has no node kind at all.
    std::optional<TItemKind> Kind;
    // A key under "buildings" that becomes Item. Null leaves Item unset.
    const char *Building = nullptr;
    // The position index within the selected building, or none.
    std::optional<int> Current;
    // A second building key, placed into Also.
    const char *Also = nullptr;
    // When true, Coordinate is set to the fixed point (1, 2).
    bool Coordinate = false;
    // A building key, placed into Found.
    const char *Found = nullptr;
};

// With every default, Row() selects nothing. A later argument needs the earlier ones spelled out,
// as the "a picked coordinate" row does with {} and nullptr.
TSelectionRow Row(std::optional<TItemKind> kind = {}, const char *building = nullptr, std::optional<int> current = {},
                  const char *also = nullptr, bool coordinate = false, const char *found = nullptr)
{
    return {kind, building, current, also, coordinate, found};
}

// Looks up each key the row names under "buildings" in the given document. Every key used by the
// rows, A or B, exists in Document.
TMapSelection Selection(TJSONObject *document, const TSelectionRow &row)
{
    TJSONObject *buildings = GetObj(document, "buildings", false);
    TMapSelection selection;
    selection.Kind = row.Kind;
    selection.Current = row.Current;
    if (row.Building)
        selection.Item = buildings->ByName(row.Building);
    if (row.Also)
        selection.Also.insert(buildings->ByName(row.Also));
    if (row.Coordinate)
        selection.Coordinate = TWorldPoint{1, 2};
    if (row.Found)
        selection.Found.insert(buildings->ByName(row.Found));
    return selection;
}

} // namespace

// Lets TSelectionRow serve as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(TSelectionRow)

class TestMapScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsAlikeWhenTheScenesAreEqual_data();
    void showsAlikeWhenTheScenesAreEqual();
    void aNumberOfAnotherTypeLeavesTheOtherItems_data();
    void aNumberOfAnotherTypeLeavesTheOtherItems();
};

void TestMapScene::showsAlikeWhenTheScenesAreEqual_data()
{
    QTest::addColumn<TSelectionRow>("first");
    QTest::addColumn<TSelectionRow>("second");
    QTest::addColumn<bool>("alike");

    const TItemKind building = TItemKind::Building;
    // The first four rows expect a bare fixed node kind, or a position with no item, to show the
    // same as selecting nothing.
    QTest::newRow("nothing, a fixed node") << Row() << Row(TItemKind::GameRoot) << true;
    QTest::newRow("two fixed nodes") << Row(TItemKind::BuildingsRoot) << Row(TItemKind::MapRoot) << true;
    // Current is 1 but no building is named, and this is expected to look like no selection.
    QTest::newRow("a position without its item") << Row(TItemKind::BuildingsRoot, nullptr, 1) << Row() << true;
    QTest::newRow("the same building") << Row(building, "A", 0) << Row(building, "A", 0) << true;
    QTest::newRow("nothing, a building") << Row() << Row(building, "A", 0) << false;
    QTest::newRow("a fixed node, a building") << Row(TItemKind::GameRoot) << Row(building, "A", 0) << false;
    QTest::newRow("another building") << Row(building, "A", 0) << Row(building, "B", 0) << false;
    QTest::newRow("another position") << Row(building, "A", 0) << Row(building, "A", 1) << false;
    // Item and position match, so the only difference is B in Also, and that alone is expected to
    // change the scene.
    QTest::newRow("another beside it") << Row(building, "A", 0) << Row(building, "A", 0, "B") << false;
    QTest::newRow("a picked coordinate") << Row() << Row({}, nullptr, {}, nullptr, true) << false;
    QTest::newRow("a found building") << Row() << Row({}, nullptr, {}, nullptr, false, "B") << false;
}

// The scene kept for one selection must be the scene of the other.
void TestMapScene::showsAlikeWhenTheScenesAreEqual()
{
    QFETCH(TSelectionRow, first);
    QFETCH(TSelectionRow, second);
    QFETCH(bool, alike);

    const auto document = ParsedObject(Document);
    const TMapSelection one = Selection(document.get(), first);
    const TMapSelection other = Selection(document.get(), second);
    // Both argument orders are checked, so for these rows ShowsAlike must give the same answer
    // either way round.
    QCOMPARE(ShowsAlike(one, other), alike);
    QCOMPARE(ShowsAlike(other, one), alike);
    // The built scenes must be equal exactly when ShowsAlike says they are. This ties the
    // predicate to what BuildMapScene actually draws.
    QCOMPARE(SameShapes(BuildMapScene(document.get(), one), BuildMapScene(document.get(), other)), alike);
}

void TestMapScene::aNumberOfAnotherTypeLeavesTheOtherItems_data()
{
    // Each document has one item whose numeric field holds another JSON type, followed by a second
    // item of the same list at x 50. The problem column is the exact message expected.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("problem");
    QTest::newRow("radius") << QByteArray(R"({"terrain_modifiers" : [{"name" : "Kráter", "radius" : "hatvan"},)"
                                          R"( {"x" : 50, "radius" : 5}]})")
                            << QStringLiteral("Talajmódosítók › Kráter: a „radius” nem szám („hatvan”).");
    // The expected message prints the array [1] with CR LF line breaks and a tab, as the value
    // text appears in the message.
    QTest::newRow("angleH") << QByteArray(R"({"menubackgrounds" : [{"angleH" : [1]}, {"x" : 50}]})")
                            << QStringLiteral("Kamerák › Kamera: a „angleH” nem szám („[\r\n\t1\r\n]”).");
    QTest::newRow("visible_range") << QByteArray(
        R"({"teleports" : [{"name" : "T", "from" : {}, "visible_range" : true}, {"to" : {"x" : 50}}]})")
                                   << QStringLiteral("Teleportok › T: a „visible_range” nem szám („true”).");
}

// The item with the value is drawn as with 0 and ringed; the other items,
// the buildings among them, are drawn as ever.
void TestMapScene::aNumberOfAnotherTypeLeavesTheOtherItems()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, problem);
    QByteArray withBuildings = document;
    // Inserting at index 1 puts the member right after the opening brace. The trailing comma and
    // space keep the JSON valid, and building B with its single position at (9, 9) joins every
    // document.
    withBuildings.insert(1, R"("buildings" : {"B" : {"position" : [{"x" : 9, "z" : 9}]}}, )");
    const auto root = ParsedObject(withBuildings);
    std::vector<std::string> problems;
    // Passing a problems list makes BuildMapScene report into it. Exactly one report is expected,
    // for the one bad value.
    const std::vector<TMapShape> shapes = BuildMapScene(root.get(), {}, {}, &problems);
    QCOMPARE(problems.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(problems.front()), problem);
    // Counts the shapes whose Style points at the given style object. Pointer identity is the
    // test, not equal contents.
    const auto count = [&shapes](const TMarkerStyle &style) {
        return std::ranges::count_if(shapes, [&style](const TMapShape &shape) { return shape.Style == &style; });
    };
    QCOMPARE(count(MarkerStyles::Problem), 1);
    // B has one position, so exactly one building point is drawn for it.
    QCOMPARE(count(MarkerStyles::BuildingPoint), 1);
    // The other item of the kind, at x 50, is there too.
    QVERIFY(std::ranges::any_of(shapes, [](const TMapShape &shape) { return shape.At.x == 50; }));
    // Without a list to tell, the scene is the same.
    QVERIFY(SameShapes(BuildMapScene(root.get(), {}), shapes));
}

// Runs the tests without creating an application object, which the scene tests do not need.
QTEST_APPLESS_MAIN(TestMapScene)
#include "tst_mapscene.moc"
