// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/coords/applycoordinate.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/json/jsonmembers.h"
#include "loadeddocument.h"

#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// One item per section the tests select: camera `C` in an array, building `H` with two positions
// in an object, teleport `T` with two ends in an array, and vehicle `V`, which has no coordinate
// fields.
const QByteArray Document =
    "{\"menubackgrounds\" : [{\"name\" : \"C\", \"x\" : 1, \"y\" : 2, \"z\" : 3, \"angleH\" : 0, \"angleV\" : 0}],"
    " \"buildings\" : {\"H\" : {\"position\" : [{\"x\" : 1, \"y\" : 0, \"z\" : 1}, {\"x\" : 2, \"y\" : 0, \"z\" : "
    "2}]}},"
    " \"teleports\" : [{\"name\" : \"T\", \"from\" : {\"x\" : 0, \"y\" : 0, \"z\" : 0},"
    " \"to\" : {\"x\" : 0, \"y\" : 0, \"z\" : -40}}], \"vehicle\" : {\"V\" : {\"effect\" : false}}}";

// As the game logs it; the vertical angle is out of the editor's range.
const QByteArray Coordinate =
    "{\"name\" : \"Kapu\", \"x\" : 10, \"y\" : 20, \"z\" : 30, \"angleH\" : 0.5, \"angleV\" : -4}";

} // namespace

// Checks that applying a logged coordinate fills the fields of the selected item, makes exactly
// one undo step, and changes nothing when nothing suitable is selected.
class TestApplyCoordinate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt calls this before every row, so each row starts from a freshly loaded document.
    void init();
    void cleanup();
    void fillsTheFieldsTheItemTakes_data();
    void fillsTheFieldsTheItemTakes();

private:
    // The document as currently saved, so that states before and after applying can be compared
    // byte for byte.
    QByteArray Saved() { return m_loaded->Saved(); }

    // Owns the loaded document; `m_document` points into it.
    std::unique_ptr<TLoadedDocument> m_loaded;
    // Borrowed from `m_loaded` and valid only between `init` and `cleanup`.
    TKVDocument *m_document = nullptr;
};

void TestApplyCoordinate::init()
{
    m_loaded = std::make_unique<TLoadedDocument>(Document);
    // A document that failed to load would make every comparison below meaningless, so the row
    // stops here.
    QVERIFY(!m_loaded->LoadFailure());
    m_document = &m_loaded->Document();
}

void TestApplyCoordinate::cleanup()
{
    // The pointer is cleared before its owner is destroyed, so it never refers to a freed
    // document.
    m_document = nullptr;
    m_loaded.reset();
}

void TestApplyCoordinate::fillsTheFieldsTheItemTakes_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("position");       // the selected position or end
    QTest::addColumn<QByteArray>("applied"); // the item afterwards; empty: nothing changes
    // The name stays `C`, not the logged `Kapu`. x, y, z and angleH are copied. angleV −4 lies
    // below the allowed range and is held at −π, written out as −3.141592653589793.
    QTest::newRow("camera: place and angles, held in range")
        << QByteArray("menubackgrounds") << 0
        << QByteArray("{\"name\" : \"C\", \"x\" : 10, \"y\" : 20, \"z\" : 30, \"angleH\" : 0.5,"
                      " \"angleV\" : -3.141592653589793}");
    // Position 1 selects the second entry, which takes x, y and z, while the first entry is left
    // as it was. A building takes no angles.
    QTest::newRow("building: the selected position")
        << QByteArray("buildings") << 1
        << QByteArray("{\"position\" : [{\"x\" : 1, \"y\" : 0, \"z\" : 1}, {\"x\" : 10, \"y\" : 20, \"z\" : 30}]}");
    // End 1 is `to`, which gets the new place; `from` is left at zero.
    QTest::newRow("teleport: the selected end")
        << QByteArray("teleports") << 1
        << QByteArray("{\"name\" : \"T\", \"from\" : {\"x\" : 0, \"y\" : 0, \"z\" : 0},"
                      " \"to\" : {\"x\" : 10, \"y\" : 20, \"z\" : 30}}");
    // The vehicle has no place fields, so applying the coordinate changes nothing.
    QTest::newRow("vehicle: no place to take") << QByteArray("vehicle") << 0 << QByteArray();
    // An empty section leaves `item` null, and nothing is selected.
    QTest::newRow("nothing selected") << QByteArray() << 0 << QByteArray();
}

void TestApplyCoordinate::fillsTheFieldsTheItemTakes()
{
    QFETCH(QByteArray, section);
    QFETCH(int, position);
    QFETCH(QByteArray, applied);
    TJSONStreamClass *item = nullptr;
    if (!section.isEmpty()) {
        TJSONStreamClass *items = m_document->Root()->ByName(section.toStdString());
        // `menubackgrounds` and `teleports` are arrays, so the first item is taken. `buildings`
        // and `vehicle` are objects, so their first value is taken.
        auto *array = dynamic_cast<TJSONArray *>(items);
        item = array ? array->ItemAt(0) : JSONCast<TJSONObject>(items)->ValueAt(0);
        // Selects the item through its selection handle, then picks the position or end that the
        // coordinate should go to.
        m_document->Select(*m_document->SelectionOf(item));
        m_document->SetPosition(position);
    }
    // Taken after selecting and before applying, so that only the apply step is measured.
    const QByteArray loaded = Saved();

    ApplyCoordinate(*m_document, *ParsedObject(Coordinate));
    QUndoStack *history = m_document->UndoStack();
    // A row without an expected item checks that no undo step was pushed and that the saved bytes
    // are unchanged.
    if (applied.isEmpty()) {
        QCOMPARE(history->count(), 0);
        QCOMPARE(Saved(), loaded);
        return;
    }
    // Both sides are written out in the same form, so the fields and their order must match, not
    // just their values.
    QCOMPARE(Written(*item), Written(*ParsedObject(applied)));
    QCOMPARE(history->count(), 1);
    // The single undo step carries this title.
    QCOMPARE(history->undoText(), QStringLiteral("Koordináták alkalmazása"));
    history->undo();
    // Undoing restores the document exactly as loaded.
    QCOMPARE(Saved(), loaded);
}

QTEST_GUILESS_MAIN(TestApplyCoordinate)
#include "tst_applycoordinate.moc"
