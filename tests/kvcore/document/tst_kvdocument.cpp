// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentsteps.h"
#include "jsontestutil.h"
#include "kvcore/document/itembatch.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/json/jsonexceptions.h"
#include "kvcore/json/jsonmembers.h"
#include "loadeddocument.h"
#include "panelreads.h"

#include <QTest>
#include <QUndoStack>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace DocumentSteps;

// Each test gets a freshly loaded document from init, and cleanup drops it, so no undo steps or
// changes carry over from one test to the next.
class TestKVDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyStepUndoesToTheLoadedBytes_data();
    void everyStepUndoesToTheLoadedBytes();
    void readingMakesWhatSavesHoldAndLookingAddsNothing();
    void aWrongTypedSectionKeepsUndoExact_data();
    void aWrongTypedSectionKeepsUndoExact();
    void groupEditsReachTheItemsTheFieldTableNames_data();
    void groupEditsReachTheItemsTheFieldTableNames();
    void pastedCopiesGetFreeKeys_data();
    void pastedCopiesGetFreeKeys();
    void removalSelectsTheNeighbour_data();
    void removalSelectsTheNeighbour();
    void removalTakesTheItemNotItsNamesake();
    void typingMergesIntoOneStep_data();
    void typingMergesIntoOneStep();
    void aStepGroupsItsEdits();
    void anEmptyStepIsNotRecorded();
    void aViewFailureIsThrownAfterEveryViewHeard();
    void aStepOfManyIsMadeWholeBeforeAViewFailureIsThrown_data();
    void aStepOfManyIsMadeWholeBeforeAViewFailureIsThrown();
    void aSelectionAViewCannotShowIsMadeThenThrown_data();
    void aSelectionAViewCannotShowIsMadeThenThrown();
    void stepsAnnounceTheirChangeWithTheSelectionInPlace_data();
    void stepsAnnounceTheirChangeWithTheSelectionInPlace();
    void aStepOfSeveralItemsReachesViewsOnceAlsoUndoneAndRedone_data();
    void aStepOfSeveralItemsReachesViewsOnceAlsoUndoneAndRedone();

private:
    // The bytes that saving the document would write at this moment.
    QByteArray Saved() { return m_loaded->Saved(); }
    // The number of steps recorded on the document's undo stack.
    int StepCount() const { return m_document->UndoStack()->count(); }

    // m_loaded owns the document, and m_document points into it, so the pointer is only valid
    // while m_loaded holds it.
    std::unique_ptr<TLoadedDocument> m_loaded;
    TKVDocument *m_document = nullptr;
};

void TestKVDocument::init()
{
    // Document is the shared fixture text from DocumentSteps; the load must not report a failure.
    m_loaded = std::make_unique<TLoadedDocument>(Document);
    QVERIFY(!m_loaded->LoadFailure());
    m_document = &m_loaded->Document();
}

void TestKVDocument::cleanup()
{
    // The pointer is cleared before its owner is destroyed, so it never outlives the document it
    // points into.
    m_document = nullptr;
    m_loaded.reset();
}

void TestKVDocument::everyStepUndoesToTheLoadedBytes_data()
{
    QTest::addColumn<QString>("step");
    // One data row for each named step in Steps(), so every step gets the same undo and redo
    // check.
    for (const auto &[name, step] : Steps())
        QTest::newRow(qPrintable(name)) << name;
}

void TestKVDocument::everyStepUndoesToTheLoadedBytes()
{
    QFETCH(QString, step);
    const QByteArray loaded = Saved();
    // Each step must be recorded as exactly one undo step and must change the saved bytes.
    Steps().at(step)(*m_document);
    QCOMPARE(StepCount(), 1);
    const QByteArray edited = Saved();
    QVERIFY(edited != loaded);

    // Undo must bring back the loaded bytes exactly, and redo must bring back the edited bytes
    // exactly.
    m_document->UndoStack()->undo();
    QCOMPARE(Saved(), loaded);
    m_document->UndoStack()->redo();
    QCOMPARE(Saved(), edited);
    // A step applies the same way every time, not only the first.
    m_document->UndoStack()->undo();
    m_document->UndoStack()->redo();
    QCOMPARE(Saved(), edited);
}

void TestKVDocument::readingMakesWhatSavesHoldAndLookingAddsNothing()
{
    const QByteArray loaded = Saved();
    // The saved bytes are parsed back with the ANSI code page encoding to see which members the
    // save holds.
    const auto root = ParsedObject(loaded, TJSONEncoding::AnsiCodePage);
    // What every save holds: the missing sections, each vehicle's parts, the
    // ends of a teleport; not what only an edit makes.
    for (const char *section : {"menubackgrounds", "terrain_modifiers", "hats"})
        QVERIFY2(root->ByName(section), section);
    QVERIFY(GetObj(GetObj(root.get(), "vehicle", false)->ValueAt(0), "suspension", false));
    QVERIFY(GetObj(GetArr(root.get(), "teleports", false)->ItemAt(1), "to", false));
    // fog and light are shown as fixed nodes, yet loading and reading do not write them; only an
    // edit does.
    QVERIFY(!root->ByName("fog"));
    QVERIFY(!root->ByName("light"));
    // scale is absent from the saved vehicle, so reading it in the panel below must not create it
    // either.
    QVERIFY(!JSONCast<TJSONObject>(GetObj(root.get(), "vehicle", false)->ValueAt(0))->ByName("scale"));

    // Every node, every field of it, at every position, as the panel and
    // the tree read them.
    std::vector<TSelection> nodes;
    // Every fixed kind gets a selection of its kind only, with no item.
    for (int kind = 0; kind < ItemKindCount; ++kind) {
        if (ItemKindInfo(static_cast<TItemKind>(kind)).Fixed)
            nodes.push_back({static_cast<TItemKind>(kind)});
    }
    // Every item of every section is added, followed by its parts, each found through SelectionOf.
    for (const TItemKind section : ItemSections) {
        for (const TItemEntry &item : SectionItems(m_document->Root(), section)) {
            nodes.push_back(*m_document->SelectionOf(item.Value));
            for (const TItemEntry &part : item.Children)
                nodes.push_back(*m_document->SelectionOf(part.Value));
        }
    }
    int read = 0;
    // node is a copy, so moving its position does not change the list; each node is read at
    // positions 0 and 1.
    for (TSelection node : nodes) {
        for (node.Position = 0; node.Position < 2; ++node.Position) {
            // Context is taken from the selection, so the selection has to be made first.
            m_document->Select(node);
            const TFieldContext context = m_document->Context();
            for (const TPanelRow &row : PanelRows(*node.Kind)) {
                try {
                    read += ReadAsThePanelDoes(row, context) ? 1 : 0;
                    // What a number box shows for a value of another type.
                    if (EditorRange(row.Editor))
                        FieldText(row.Field, context);
                } catch (const EJSONArrayException &) {
                    // A position the item lacks: nothing to show, nothing made.
                }
            }
        }
    }
    // More than 100 successful reads, so the loop really read fields and did not skip them all.
    QVERIFY(read > 100);
    // Selecting and reading every field must leave the saved bytes unchanged and record no undo
    // step.
    QCOMPARE(Saved(), loaded);
    QCOMPARE(StepCount(), 0);
}

void TestKVDocument::aWrongTypedSectionKeepsUndoExact_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("hat added") << QStringLiteral("add");
    QTest::newRow("hat pasted") << QStringLiteral("paste");
}

// A section that does not read stops neither the others' making nor the
// load: the step on another section undoes to the bytes read.
void TestKVDocument::aWrongTypedSectionKeepsUndoExact()
{
    QFETCH(QString, step);
    // buildings is a number here, so Load throws EInvalidCast; yet the saved bytes already hold
    // the hats section that loading made.
    WriteFile(TKVDocument::FileName, "{\"buildings\" : 5}");
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, m_document->Load());
    const QByteArray loaded = Saved();
    QVERIFY(loaded.contains("\"hats\""));
    // The hats section is selected, so the add or the paste goes there and not to the broken
    // buildings section.
    m_document->Select({TItemKind::HatsRoot});
    if (step == QStringLiteral("add"))
        m_document->AddItem(0, 0);
    else
        m_document->PasteItems(*TItemBatch::FromText(R"({"kind" : "hats", "items" : ["k"]})"));
    QVERIFY(Saved() != loaded);
    m_document->UndoStack()->undo();
    // Undo goes back to the bytes as they were after the failed load, not as they were before it.
    QCOMPARE(Saved(), loaded);
}

void TestKVDocument::groupEditsReachTheItemsTheFieldTableNames_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QList<int>>("selected"); // the current item first
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("reached");
    const QByteArray buildings("buildings");
    // Each row selects items of a section, the current one first, and edits one row at a position.
    // The reached list names the items that must then hold the value.
    QTest::newRow("text") << buildings << QList{0, 1} << 0 << 2 << QVariant(QStringLiteral("z")) << QList{0, 1};
    QTest::newRow("words") << buildings << QList{1, 0} << 0 << 201 << QVariant(QStringLiteral("a b")) << QList{0, 1};
    QTest::newRow("number one item already holds")
        << buildings << QList{0, 1} << 0 << 3 << QVariant(2.0) << QList{0, 1};
    QTest::newRow("position every item has")
        << buildings << QList{0, 1} << 0 << int(PanelTags::X) << QVariant(7.0) << QList{0, 1};
    QTest::newRow("position from the second item")
        << buildings << QList{1, 0} << 0 << int(PanelTags::Z) << QVariant(-7.0) << QList{0, 1};
    // At position 1 only item 0 is reached, because the other item has no second position.
    QTest::newRow("position another item lacks")
        << buildings << QList{0, 1} << 1 << int(PanelTags::X) << QVariant(7.0) << QList{0};
    // A key edit stays on the current item, since the items of a group never share a key.
    QTest::newRow("key stays the current item's")
        << buildings << QList{0, 1} << 0 << int(PanelTags::Name) << QVariant(QStringLiteral("Q")) << QList{0};
    // With hats, item 2 is current, and only that hat's text changes.
    QTest::newRow("hat stays the current item's") << QByteArray("hats") << QList{2, 0, 1} << 0 << int(PanelTags::Name)
                                                  << QVariant(QStringLiteral("x")) << QList{2};
    QTest::newRow("scale one item lacks")
        << QByteArray("vehicle") << QList{1, 0} << 0 << 110 << QVariant(5.0) << QList{0, 1};
    QTest::newRow("check box") << QByteArray("vehicle") << QList{0, 1} << 0 << 1 << QVariant(true) << QList{0, 1};
    QTest::newRow("teleport end") << QByteArray("teleports") << QList{0, 1} << 1 << int(PanelTags::X) << QVariant(9.0)
                                  << QList{0, 1};
}

void TestKVDocument::groupEditsReachTheItemsTheFieldTableNames()
{
    QFETCH(QByteArray, section);
    QFETCH(QList<int>, selected);
    QFETCH(int, position);
    QFETCH(int, tag);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, reached);
    const QByteArray loaded = Saved();
    // Selects the listed items of the section; the first in the list becomes the current item,
    // with the row's position.
    SelectSeveral(*m_document, section.constData(), selected, position);
    const TSelection current = m_document->Selection();
    QCOMPARE(m_document->SelectedItems().size(), std::size_t(selected.size()));
    const TPanelRow &row = Row(*current.Kind, tag);
    // Reads the row's field of the item at an index, at the row's position, in the way its editor
    // kind reads it.
    const auto read = [&](int index) {
        TSelection item = *m_document->SelectionOf(ItemAt(*m_document, section.constData(), index));
        const TFieldContext context{m_document->Root(), item.Item, item.Key, position};
        try {
            if (row.Editor == TRowEditor::CheckBox)
                return QVariant(ReadBool(row.Field, context));
            if (row.Editor == TRowEditor::Number)
                return QVariant(ReadNumber(row.Field, context));
            if (row.Editor == TRowEditor::Words)
                return QVariant(QString::fromStdString(ReadWords(row.Field, context)));
            return QVariant(QString::fromStdString(ReadText(row.Field, context)));
        } catch (const EJSONArrayException &) {
            // A null QVariant never equals the value that was set, so a missing position counts as
            // not reached.
            return QVariant(); // no such position
        }
    };
    // The QVariant becomes a field value of the same kind: bool, double, or otherwise text.
    TFieldValue edit;
    if (value.typeId() == QMetaType::Bool)
        edit = value.toBool();
    else if (value.typeId() == QMetaType::Double)
        edit = value.toDouble();
    else
        edit = value.toString().toStdString();

    // false means the edit is not typing, so it cannot merge into an earlier step; one step is
    // expected.
    m_document->EditField(row, edit, false);
    QCOMPARE(StepCount(), 1);
    // Items in reached must hold the value, and every other selected item must differ from it.
    for (const int index : selected) {
        // A key is read from the item's own key, which a group edit never shares.
        if (reached.contains(index))
            QCOMPARE(read(index), value);
        else
            QVERIFY2(read(index) != value, qPrintable(QStringLiteral("item %1").arg(index)));
    }
    // The edit must undo to the loaded bytes and redo to the edited bytes.
    const QByteArray edited = Saved();
    m_document->UndoStack()->undo();
    QCOMPARE(Saved(), loaded);
    m_document->UndoStack()->redo();
    QCOMPARE(Saved(), edited);
}

// Each row gives the keys of the pasted buildings, separated by spaces, and the keys the new items
// get, in paste order. The rows show that K and H are already taken and Z is free.
void TestKVDocument::pastedCopiesGetFreeKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("a free key") << QStringLiteral("Z") << QStringLiteral("Z");
    QTest::newRow("a taken key") << QStringLiteral("K") << QStringLiteral("K_2");
    QTest::newRow("taken whatever its case") << QStringLiteral("k") << QStringLiteral("k_2");
    QTest::newRow("two copies of a taken key") << QStringLiteral("H H") << QStringLiteral("H_2 H_3");
    // Z is free and is taken as it is; z then collides with it regardless of case and becomes z_2.
    QTest::newRow("two copies of a free key") << QStringLiteral("Z z") << QStringLiteral("Z z_2");
    // K_2 is free and is kept. K is taken, and K_2 is now taken by the first copy, so the count
    // goes on to K_3.
    QTest::newRow("a copy whose next key is taken too") << QStringLiteral("K_2 K") << QStringLiteral("K_2 K_3");
}

void TestKVDocument::pastedCopiesGetFreeKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QString items;
    // Builds the members of the items object, each key mapped to an empty object and separated by
    // commas.
    for (const QString &key : keys.split(QLatin1Char(' ')))
        items += QStringLiteral("%1\"%2\" : {}").arg(items.isEmpty() ? QString() : QStringLiteral(", "), key);
    const auto batch =
        TItemBatch::FromText(QStringLiteral("{\"kind\" : \"buildings\", \"items\" : {%1}}").arg(items).toStdString());
    QVERIFY(batch);
    const QByteArray loaded = Saved();
    m_document->Select({TItemKind::BuildingsRoot});
    m_document->PasteItems(*batch);

    QStringList made;
    // After a paste the new items are the selection, in the order they were pasted.
    for (const TItemEntry &item : m_document->SelectedItems())
        made.append(QString::fromStdString(item.Key->Value));
    QCOMPARE(made.join(QLatin1Char(' ')), pasted);
    // The document's two buildings plus one for each pasted key; the key count is the space count
    // plus one.
    QCOMPARE(SectionItems(m_document->Root(), TItemKind::BuildingsRoot).size(),
             std::size_t(2 + keys.count(QLatin1Char(' ')) + 1));
    m_document->UndoStack()->undo();
    QCOMPARE(Saved(), loaded);
}

// Removes one item and names the item selected afterwards by its key or text. An empty name means
// the section node itself is selected. With hats a, b and c, the next item is selected, or the
// previous one when the last item is removed.
void TestKVDocument::removalSelectsTheNeighbour_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("selected"); // by its place among what is left; empty: the section
    QTest::newRow("first hat") << QByteArray("hats") << 0 << QStringLiteral("b");
    QTest::newRow("middle hat") << QByteArray("hats") << 1 << QStringLiteral("c");
    QTest::newRow("last hat") << QByteArray("hats") << 2 << QStringLiteral("b");
    QTest::newRow("first building") << QByteArray("buildings") << 0 << QStringLiteral("K");
    QTest::newRow("only terrain modifier") << QByteArray("terrain_modifiers") << 0 << QString();
}

void TestKVDocument::removalSelectsTheNeighbour()
{
    QFETCH(QByteArray, section);
    QFETCH(int, removed);
    QFETCH(QString, selected);
    SelectItem(*m_document, section.constData(), removed);
    const TSelection before = m_document->Selection();
    m_document->RemoveItem();

    const TSelection &after = m_document->Selection();
    if (selected.isEmpty()) {
        // When the only item is removed, the section node of its kind is selected.
        QCOMPARE(after, TSelection{ItemKindInfo(*before.Kind).Section});
    } else {
        QCOMPARE(after.Kind, before.Kind);
        QVERIFY(after.Item);
        // A keyed item is named by its key, a hat is its own text.
        const TJSONString *name = after.Key ? after.Key : JSONCast<TJSONString>(after.Item);
        QCOMPARE(QString::fromStdString(name->Value), selected);
    }
    // Undo brings the item back, with its key, and selects it again.
    m_document->UndoStack()->undo();
    QCOMPARE(m_document->Selection(), before);
    // Undo puts back the same value object at its old index, not a copy of it.
    QCOMPARE(ItemAt(*m_document, section.constData(), removed), before.Item);
}

void TestKVDocument::removalTakesTheItemNotItsNamesake()
{
    // Two buildings share the key A and differ only in n. Removing the one at index 2 must take
    // that one, not the first A.
    WriteFile(TKVDocument::FileName, "{\"buildings\" : {\"A\" : {\"n\" : 1}, \"B\" : {}, \"A\" : {\"n\" : 3}}}");
    // Load returns a failure; here it must return none.
    QVERIFY(!m_document->Load());
    const QByteArray loaded = Saved();
    SelectItem(*m_document, "buildings", 2);
    m_document->RemoveItem();
    const auto expected = ParsedObject(loaded, TJSONEncoding::AnsiCodePage);
    TJSONObject *buildings = GetObj(expected.get(), "buildings", false);
    // The expected bytes come from deleting member 2 directly in a fresh parse, so the first A,
    // with n 1, must stay.
    buildings->Names.Delete(2);
    buildings->Values.Delete(2);
    // The expected document is written with the same ANSI code page encoding the save uses.
    QCOMPARE(Saved(), Written(*expected, TJSONEncoding::AnsiCodePage));
    m_document->UndoStack()->undo();
    QCOMPARE(Saved(), loaded);
}

void TestKVDocument::typingMergesIntoOneStep_data()
{
    // Two edits of a building row, at most one step apart. They merge into one step only when both
    // are typing, into the same row of the same item.
    QTest::addColumn<bool>("typing");
    QTest::addColumn<bool>("otherField");
    QTest::addColumn<bool>("otherItem");
    QTest::addColumn<int>("steps");
    QTest::newRow("typing into one field") << true << false << false << 1;
    QTest::newRow("set twice, not typed") << false << false << false << 2;
    QTest::newRow("typing into two fields") << true << true << false << 2;
    QTest::newRow("typing into the same field of two items") << true << false << true << 2;
}

void TestKVDocument::typingMergesIntoOneStep()
{
    QFETCH(bool, typing);
    QFETCH(bool, otherField);
    QFETCH(bool, otherItem);
    QFETCH(int, steps);
    const QByteArray loaded = Saved();
    SelectItem(*m_document, "buildings", 0);
    // "b" and then "bc" act as two keystrokes into the same field.
    m_document->EditField(Row(TItemKind::Building, 2), std::string("b"), typing);
    if (otherItem)
        SelectItem(*m_document, "buildings", 1);
    m_document->EditField(Row(TItemKind::Building, otherField ? 201 : 2), std::string("bc"), typing);
    QCOMPARE(StepCount(), steps);
    // The first recorded step is labelled with the row's edit text, whether or not the two edits
    // merged.
    QCOMPARE(m_document->UndoStack()->text(0), QStringLiteral("Zóna módosítása"));
    // Undoing every step, merged or not, returns to the loaded bytes.
    while (m_document->UndoStack()->canUndo())
        m_document->UndoStack()->undo();
    QCOMPARE(Saved(), loaded);
}

void TestKVDocument::aStepGroupsItsEdits()
{
    const QByteArray loaded = Saved();
    // This named step makes several edits, and all of them are recorded as one undo step with the
    // label given when the step began.
    Steps().at(QStringLiteral("step of several edits"))(*m_document);
    QCOMPARE(StepCount(), 1);
    QCOMPARE(m_document->UndoStack()->undoText(), QStringLiteral("Kattintás"));
    // The building that the step removed is gone, with the position it added.
    QCOMPARE(GetObj(m_document->Root(), "buildings", false)->Count(), 1);
    m_document->UndoStack()->undo();
    QCOMPARE(Saved(), loaded);
    // Typing that follows a step starts a step of its own.
    SelectItem(*m_document, "buildings", 0);
    m_document->EditField(Row(TItemKind::Building, 2), std::string("q"));
    // After the undo, typing pushes a new step in place of the undone one, with its own label,
    // rather than merging into the grouped step.
    QCOMPARE(m_document->UndoStack()->index(), 1);
    QCOMPARE(m_document->UndoStack()->undoText(), QStringLiteral("Zóna módosítása"));
}

void TestKVDocument::anEmptyStepIsNotRecorded()
{
    SelectItem(*m_document, "buildings", 0);
    // Every edit between BeginStep and EndStep joins one step. The zone is set to the value it
    // already has, and the position removal is refused, so nothing changes.
    m_document->BeginStep(QStringLiteral("Kattintás"));
    // The zone as it is and a building's only removable position held: nothing changes.
    m_document->EditField(Row(TItemKind::Building, 2), std::string("a"));
    SelectItem(*m_document, "buildings", 1);
    m_document->RemovePosition();
    m_document->EndStep();
    // EndStep records no step when nothing changed, and the document stays unmodified.
    QCOMPARE(StepCount(), 0);
    QVERIFY(!m_document->IsModified());
}

void TestKVDocument::aViewFailureIsThrownAfterEveryViewHeard()
{
    const QByteArray loaded = Saved();
    QStringList heard;
    // A view connected through ConnectView can throw. The document lets the remaining listeners
    // run first and then throws the failure from the call that caused it.
    QMetaObject::Connection failing = m_document->ConnectView(&TKVDocument::FieldChanged, this, [&] {
        heard.append(QStringLiteral("failing view"));
        throw std::runtime_error("view failed");
    });
    connect(m_document, &TKVDocument::FieldChanged, this, [&] { heard.append(QStringLiteral("next view")); });
    connect(m_document, &TKVDocument::SelectionChanged, this, [&] { heard.append(QStringLiteral("selection")); });
    // The selection is made before heard is cleared, so only what the edit announces is counted.
    SelectItem(*m_document, "buildings", 0);
    heard.clear();

    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             m_document->EditField(Row(TItemKind::Building, 2), std::string("b"), false));
    // Both field listeners hear the change, in connection order; the edit changes no selection.
    QCOMPARE(heard, (QStringList{QStringLiteral("failing view"), QStringLiteral("next view")}));
    // The change happened, so it is recorded and can be taken back.
    QCOMPARE(StepCount(), 1);
    // The failing view is removed, so the undo below does not throw again.
    disconnect(failing);
    m_document->UndoStack()->undo();
    QCOMPARE(Saved(), loaded);
    // The failure was thrown once: the next edit is clean.
    m_document->EditField(Row(TItemKind::Building, 2), std::string("c"), false);
    QCOMPARE(StepCount(), 1);
}

void TestKVDocument::aStepOfManyIsMadeWholeBeforeAViewFailureIsThrown_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("edit") << QStringLiteral("edit");
    QTest::newRow("remove") << QStringLiteral("remove");
    QTest::newRow("paste") << QStringLiteral("paste");
}

// A view failing on the first of two items stops neither the second nor the
// step's record: the failure comes after.
void TestKVDocument::aStepOfManyIsMadeWholeBeforeAViewFailureIsThrown()
{
    QFETCH(QString, step);
    SelectItem(*m_document, "buildings", 0);
    // Selects buildings 0 and 1, with building 0 as the current item.
    m_document->SelectItems(m_document->Selection(), {ItemAt(*m_document, "buildings", 1)});
    const QByteArray loaded = Saved();
    int changes = 0;
    // A view that hears of each item's change, not only of the whole step.
    const auto failFirst = [&] {
        // Only the first notice throws; later ones are counted.
        if (++changes == 1)
            throw std::runtime_error("view failed");
    };
    m_document->ConnectView(&TKVDocument::FieldChanged, this, failFirst);
    m_document->ConnectView(&TKVDocument::ItemRemoved, this, failFirst);
    m_document->ConnectView(&TKVDocument::ItemInserted, this, failFirst);
    const auto make = [&] {
        if (step == QStringLiteral("edit"))
            m_document->EditField(Row(TItemKind::Building, 2), std::string("b"), false);
        else if (step == QStringLiteral("remove"))
            m_document->RemoveItems(QStringLiteral("Törlés"));
        else
            m_document->PasteItems(TItemBatch(m_document->SelectedItems()));
    };

    // The step still throws, but only after its work is done.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, make());
    // Both items were announced even though the first notice threw.
    QCOMPARE(changes, 2);
    // The whole step was recorded, and it undoes to the loaded bytes.
    QCOMPARE(StepCount(), 1);
    m_document->UndoStack()->undo();
    QCOMPARE(Saved(), loaded);
}

void TestKVDocument::aSelectionAViewCannotShowIsMadeThenThrown_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("one item") << QStringLiteral("select");
    QTest::newRow("several items") << QStringLiteral("select several");
    QTest::newRow("a position") << QStringLiteral("position");
}

void TestKVDocument::aSelectionAViewCannotShowIsMadeThenThrown()
{
    QFETCH(QString, step);
    SelectItem(*m_document, "buildings", 0);
    TSelection expected = *m_document->SelectionOf(ItemAt(*m_document, "buildings", 1));
    // For the position row, the same item stays selected and only the position moves to 1.
    if (step == QStringLiteral("position"))
        expected = {m_document->Selection().Kind, m_document->Selection().Item, m_document->Selection().Key, 1};
    bool failing = true;
    QStringList heard;
    m_document->ConnectView(&TKVDocument::SelectionChanged, this, [&] {
        if (failing)
            throw std::runtime_error("view failed");
    });
    m_document->ConnectView(&TKVDocument::SelectionChanged, this, [&] { heard.append(QStringLiteral("next view")); });
    const auto select = [&] {
        if (step == QStringLiteral("select"))
            m_document->Select(expected);
        else if (step == QStringLiteral("select several"))
            m_document->SelectItems(expected, {ItemAt(*m_document, "buildings", 0)});
        else
            m_document->SetPosition(1);
    };

    // The selection changes even though the first view throws; the next view still hears of it,
    // and the failure is thrown afterwards.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, select());
    QCOMPARE(heard, QStringList{QStringLiteral("next view")});
    QCOMPARE(m_document->Selection(), expected);
    // Thrown once: the next step is clean.
    failing = false;
    SelectItem(*m_document, "hats", 0);
    QCOMPARE(m_document->Selection().Kind, TItemKind::Hat);
}

void TestKVDocument::stepsAnnounceTheirChangeWithTheSelectionInPlace_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("heard"); // what a view hears, and the position selected then
    // Building 0 starts with two positions: an added position becomes index 2 and is selected.
    QTest::newRow("add a position") << QStringLiteral("add")
                                    << QStringList{QStringLiteral("change @2"), QStringLiteral("selection @2")};
    QTest::newRow("undo the add") << QStringLiteral("add, undo")
                                  << QStringList{QStringLiteral("change @0"), QStringLiteral("selection @0")};
    QTest::newRow("redo the add") << QStringLiteral("add, undo, redo")
                                  << QStringList{QStringLiteral("change @2"), QStringLiteral("selection @2")};
    // Removing position 1, the last one, leaves position 0 selected; undoing the removal selects
    // position 1 again.
    QTest::newRow("remove the last position")
        << QStringLiteral("remove") << QStringList{QStringLiteral("change @0"), QStringLiteral("selection @0")};
    QTest::newRow("undo the removal") << QStringLiteral("remove, undo")
                                      << QStringList{QStringLiteral("change @1"), QStringLiteral("selection @1")};
}

void TestKVDocument::stepsAnnounceTheirChangeWithTheSelectionInPlace()
{
    QFETCH(QString, step);
    QFETCH(QStringList, heard);
    SelectItem(*m_document, "buildings", 0);
    const QStringList actions = step.split(QStringLiteral(", "));
    QStringList events;
    // Records each signal together with the position that is selected at the moment it arrives, so
    // a change heard before the selection moved would show the old position.
    const auto hear = [&](const char *what) {
        return [&events, this, what] {
            events.append(QStringLiteral("%1 @%2").arg(QLatin1String(what)).arg(m_document->Selection().Position));
        };
    };
    connect(m_document, &TKVDocument::FieldChanged, this, hear("change"));
    connect(m_document, &TKVDocument::SelectionChanged, this, hear("selection"));
    for (const QString &action : actions) {
        // Only the last action's signals are compared.
        events.clear();
        if (action == QStringLiteral("add")) {
            m_document->AddPosition(5, 5);
        } else if (action == QStringLiteral("remove")) {
            m_document->SetPosition(1);
            // The signals from SetPosition are dropped, so only those of the removal are compared.
            events.clear();
            m_document->RemovePosition();
        } else if (action == QStringLiteral("undo")) {
            m_document->UndoStack()->undo();
        } else {
            m_document->UndoStack()->redo();
        }
    }
    QCOMPARE(events, heard);
}

void TestKVDocument::aStepOfSeveralItemsReachesViewsOnceAlsoUndoneAndRedone_data()
{
    QTest::addColumn<QString>("step");
    // Only the steps whose names start with "several items" have a data row here.
    for (const auto &[name, step] : Steps()) {
        if (name.startsWith(QStringLiteral("several items")))
            QTest::newRow(qPrintable(name)) << name;
    }
}

// A view that reads the whole document does so once for such a step, its
// undo and its redo, and hears of the new selection after the step's end.
void TestKVDocument::aStepOfSeveralItemsReachesViewsOnceAlsoUndoneAndRedone()
{
    QFETCH(QString, step);
    QStringList heard;
    // ConnectChanges is how a view that reads the whole document hears changes; each step must
    // send it one notice, then StepEnded, then at most one selection change.
    m_document->ConnectChanges(this, [&] { heard.append(QStringLiteral("values")); });
    connect(m_document, &TKVDocument::StepEnded, this, [&] { heard.append(QStringLiteral("end")); });
    connect(m_document, &TKVDocument::SelectionChanged, this, [&] { heard.append(QStringLiteral("selection")); });
    const auto heardOnce = [&] {
        const QStringList once{QStringLiteral("values"), QStringLiteral("end")};
        // Values and then end, optionally followed by the selection, and in that order, so the
        // selection comes after the step has ended.
        return heard == once || heard == once + QStringList{QStringLiteral("selection")};
    };
    Steps().at(step)(*m_document);
    // What the step heard, after the selection it starts from.
    heard = heard.mid(heard.indexOf(QStringLiteral("values")));
    QVERIFY2(heardOnce(), qPrintable(heard.join(u' ')));
    heard.clear();
    // The undo and the redo of the step must each reach the views in the same single pass.
    m_document->UndoStack()->undo();
    QVERIFY2(heardOnce(), qPrintable(heard.join(u' ')));
    heard.clear();
    m_document->UndoStack()->redo();
    QVERIFY2(heardOnce(), qPrintable(heard.join(u' ')));
}

QTEST_GUILESS_MAIN(TestKVDocument)
#include "tst_kvdocument.moc"
