// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/document/sections.h"
#include "kvcore/json/jsonmembers.h"

#include <QTest>

namespace {

// The tree an item build gives, one line per section: "section: caption, caption[child, child]".
QStringList Outline(TJSONObject *document)
{
    // One line is appended per section in ItemSections, even when the section is empty. So every
    // expected list holds one entry per section, and empty ones end in ": ".
    QStringList lines;
    for (const TItemKind section : ItemSections) {
        QStringList captions;
        for (const TItemEntry &entry : SectionItems(document, section)) {
            QString caption = QString::fromStdString(entry.Caption);
            // Only one level of children is printed; deeper entries would not show in the outline.
            if (!entry.Children.empty()) {
                QStringList children;
                for (const TItemEntry &child : entry.Children)
                    children.append(QString::fromStdString(child.Caption));
                caption += QLatin1Char('[') + children.join(QStringLiteral(", ")) + QLatin1Char(']');
            }
            captions.append(caption);
        }
        // The section caption is read as UTF-8, so accented captions compare equal to the
        // QStringLiteral expectations.
        lines.append(QString::fromUtf8(ItemKindInfo(section).Caption) + QStringLiteral(": ")
                     + captions.join(QStringLiteral(", ")));
    }
    return lines;
}

// The values as the document's reading leaves them.
void MakeAllMissingParts(TJSONObject *document)
{
    // Failures come back as an exception_ptr rather than being thrown. Rethrowing them makes a
    // failed build end the test instead of passing unnoticed.
    if (const std::exception_ptr failure = MakeEveryMissingPart(document))
        std::rethrow_exception(failure);
}

// Names come in stored order, duplicates included, which the key-order checks below rely on.
QStringList Keys(const TJSONObject *object)
{
    QStringList keys;
    for (int i = 0; i < object->Count(); ++i)
        keys.append(QString::fromStdString(object->NameAt(i)->Value));
    return keys;
}

} // namespace

// Checks how a parsed document's item sections are listed, how entries point into it, how missing
// parts are filled in, and how wrongly typed values are reported.
class TestSections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsTheTree_data();
    void buildsTheTree();
    void missingPartsAreAppendedInBuildOrder();
    void entriesPointIntoTheDocument();
    void wrongTypesAreInvalidCasts_data();
    void wrongTypesAreInvalidCasts();
};

// Each row pairs a JSON document with the Outline expected after the missing parts are made.
void TestSections::buildsTheTree_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("outline");

    // "B" before "A" and "z" before "a" show that entries keep document order.
    QTest::newRow("order is kept, never sorted")
        << QByteArray("{\"buildings\" : {\"B\" : {}, \"A\" : {}}, \"hats\" : [\"z\", \"a\"]}")
        << QStringList{QStringLiteral("Épületek: B, A"), QStringLiteral("Talajmódosítók: "),
                       QStringLiteral("Teleportok: "),   QStringLiteral("Járművek: "),
                       QStringLiteral("Kamerák: "),      QStringLiteral("Fejfedők: z, a")};
    // An entry's "name" gives its caption, and one without it gets the kind's default. The "NAME"
    // key still captions "D", and {"x" : 1} falls back to the default.
    QTest::newRow("names and default captions")
        << QByteArray("{\"teleports\" : [{\"name\" : \"Kapu\"}, {}], \"terrain_modifiers\" : [{}, {\"NAME\" : \"D\"}],"
                      " \"menubackgrounds\" : [{\"name\" : \"Nyitó\"}, {\"x\" : 1}]}")
        << QStringList{QStringLiteral("Épületek: "),
                       QStringLiteral("Talajmódosítók: Talajmódosító, D"),
                       QStringLiteral("Teleportok: Kapu, Teleport"),
                       QStringLiteral("Járművek: "),
                       QStringLiteral("Kamerák: Nyitó, Kamera"),
                       QStringLiteral("Fejfedők: ")};
    // When both spellings are present, only the capitalised key's array is listed, so "ignored"
    // never appears.
    QTest::newRow("capitalised section is the section")
        << QByteArray("{\"Teleports\" : [{\"name\" : \"T1\"}], \"teleports\" : [{\"name\" : \"ignored\"}]}")
        << QStringList{QStringLiteral("Épületek: "),     QStringLiteral("Talajmódosítók: "),
                       QStringLiteral("Teleportok: T1"), QStringLiteral("Járművek: "),
                       QStringLiteral("Kamerák: "),      QStringLiteral("Fejfedők: ")};
    // "Kocsi" already had wheels and "Traktor" had none, yet both end with wheels then suspension
    // as children.
    QTest::newRow("vehicles get wheels and suspension")
        << QByteArray("{\"vehicle\" : {\"Kocsi\" : {\"wheels\" : {}}, \"Traktor\" : {}}}")
        << QStringList{QStringLiteral("Épületek: "),
                       QStringLiteral("Talajmódosítók: "),
                       QStringLiteral("Teleportok: "),
                       QStringLiteral("Járművek: Kocsi[Kerekek, Felfüggesztés], Traktor[Kerekek, Felfüggesztés]"),
                       QStringLiteral("Kamerák: "),
                       QStringLiteral("Fejfedők: ")};
    // Parsing keeps both duplicate keys, and listing shows each rather than merging them.
    QTest::newRow("duplicate building keys are both shown")
        << QByteArray("{\"buildings\" : {\"noname\" : {}, \"noname\" : {}}}")
        << QStringList{QStringLiteral("Épületek: noname, noname"),
                       QStringLiteral("Talajmódosítók: "),
                       QStringLiteral("Teleportok: "),
                       QStringLiteral("Járművek: "),
                       QStringLiteral("Kamerák: "),
                       QStringLiteral("Fejfedők: ")};
}

void TestSections::buildsTheTree()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, outline);
    const auto root = ParsedObject(document);
    // Parts are made first so that vehicles show their wheels and suspension children.
    MakeAllMissingParts(root.get());
    QCOMPARE(Outline(root.get()), outline);
}

// Listing alone adds nothing to the document. Here "V" still has no children, and the written text
// matches a fresh parse of the same input. Making the parts then appends the missing sections
// after the existing keys. No "teleports" key is added, because "Teleports" already stands for
// that section.
void TestSections::missingPartsAreAppendedInBuildOrder()
{
    const QByteArray text(
        "{\"modname\" : \"m\", \"Teleports\" : [{\"from\" : {}}], \"vehicle\" : {\"V\" : {\"x\" : 1}},"
        " \"buildings\" : {\"B\" : {}}}");
    const auto root = ParsedObject(text);
    // Listing the items, as the tree and the map do, makes nothing.
    QCOMPARE(Outline(root.get()).at(3), QStringLiteral("Járművek: V"));
    QCOMPARE(Written(*root), Written(*ParsedObject(text)));

    MakeAllMissingParts(root.get());
    QCOMPARE(Keys(root.get()),
             (QStringList{QStringLiteral("modname"), QStringLiteral("Teleports"), QStringLiteral("vehicle"),
                          QStringLiteral("buildings"), QStringLiteral("terrain_modifiers"),
                          QStringLiteral("menubackgrounds"), QStringLiteral("hats")}));
    // Existing keys stay first; "wheels" and "suspension" follow in that order.
    QCOMPARE(Keys(GetObj(GetObj(root.get(), "vehicle", false), "V", false)),
             (QStringList{QStringLiteral("x"), QStringLiteral("wheels"), QStringLiteral("suspension")}));
    // Looking up "teleports" reaches the "Teleports" array, whose item gains "to" after "from".
    QCOMPARE(Keys(JSONCast<TJSONObject>(GetArr(root.get(), "teleports", false)->ItemAt(0))),
             (QStringList{QStringLiteral("from"), QStringLiteral("to")}));
    QCOMPARE(Keys(GetObj(GetObj(root.get(), "buildings", false), "B", false)), QStringList{QStringLiteral("position")});
    // A second time adds nothing more.
    const QByteArray once = Written(*root);
    MakeAllMissingParts(root.get());
    // Making the parts is idempotent once everything exists.
    QCOMPARE(Written(*root), once);
}

// Entries hold pointers into the document rather than copies. Key is the name node and Value the
// value node.
void TestSections::entriesPointIntoTheDocument()
{
    const auto root = ParsedObject("{\"buildings\" : {\"A\" : {}, \"A\" : {}}, \"hats\" : [\"h\"]}");
    const auto buildings = SectionItems(root.get(), TItemKind::BuildingsRoot);
    TJSONObject *section = GetObj(root.get(), "buildings", false);
    QCOMPARE(buildings.size(), std::size_t(2));
    // With duplicate "A" keys, entry 1 points at the second pair, so entries are matched by
    // position, not by name.
    QCOMPARE(buildings[1].Key, section->NameAt(1));
    QCOMPARE(buildings[1].Value, section->ValueAt(1));
    QCOMPARE(buildings[1].Kind, TItemKind::Building);
    const auto hats = SectionItems(root.get(), TItemKind::HatsRoot);
    QCOMPARE(hats[0].Value, GetArr(root.get(), "hats", false)->ItemAt(0));
    // Array sections have no name node, so Key is null.
    QCOMPARE(hats[0].Key, nullptr);
}

void TestSections::wrongTypesAreInvalidCasts_data()
{
    QTest::addColumn<QByteArray>("document");
    // The kind is stored as an int and cast back in the test.
    QTest::addColumn<int>("section");
    // Whether making the missing parts meets it too, and the items counted.
    QTest::addColumn<bool>("inParts");
    QTest::addColumn<int>("size");
    // When a section is the wrong container, it counts as empty, and both listing and making parts
    // throw.
    QTest::newRow("buildings is an array")
        << QByteArray("{\"buildings\" : [{}]}") << int(TItemKind::BuildingsRoot) << true << 0;
    QTest::newRow("hats is an object") << QByteArray("{\"hats\" : {\"a\" : \"b\"}}") << int(TItemKind::HatsRoot) << true
                                       << 0;
    // A wrong item type still counts toward the size. Making parts does not touch hats or names,
    // so only listing throws.
    QTest::newRow("a hat is a number") << QByteArray("{\"hats\" : [\"a\", 1]}") << int(TItemKind::HatsRoot) << false
                                       << 2;
    QTest::newRow("a teleport is a number")
        << QByteArray("{\"teleports\" : [1]}") << int(TItemKind::TeleportsRoot) << false << 1;
    QTest::newRow("a name is a number") << QByteArray("{\"menubackgrounds\" : [{\"name\" : 2}]}")
                                        << int(TItemKind::MenuCamerasRoot) << false << 1;
    // Making parts must add wheels inside each vehicle, so a non-object vehicle or a non-object
    // "wheels" makes it throw.
    QTest::newRow("a vehicle is a number")
        << QByteArray("{\"vehicle\" : {\"V\" : 1}}") << int(TItemKind::VehiclesRoot) << true << 1;
    QTest::newRow("wheels is an array") << QByteArray("{\"vehicle\" : {\"V\" : {\"wheels\" : []}}}")
                                        << int(TItemKind::VehiclesRoot) << true << 1;
}

void TestSections::wrongTypesAreInvalidCasts()
{
    QFETCH(QByteArray, document);
    QFETCH(int, section);
    QFETCH(bool, inParts);
    QFETCH(int, size);
    const auto root = ParsedObject(document);
    const auto kind = static_cast<TItemKind>(section);
    // SectionSize counts without checking item types, so it succeeds where SectionItems throws.
    QCOMPARE(SectionSize(root.get(), kind), size);
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, SectionItems(root.get(), kind));
    // When inParts is false, the call must return normally; any exception fails the row.
    if (inParts)
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, MakeMissingParts(root.get(), kind));
    else
        MakeMissingParts(root.get(), kind);
}

QTEST_GUILESS_MAIN(TestSections)
#include "tst_sections.moc"
