// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentcheckcases.h"
#include "jsontestutil.h"
#include "kvcore/document/documentcheck.h"
#include "kvcore/document/itemfields.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/document/sections.h"
#include "kvcore/json/jsonmembers.h"
#include "panelreads.h"

#include <QTest>

#include <algorithm>

namespace {

// Joins each finding into one line of the form place, colon, severity text, colon, message,
// keeping the findings' order, so a case's expected findings can be compared with QCOMPARE as a
// whole list of lines.
QStringList Lines(const std::vector<TCheckFinding> &findings)
{
    QStringList lines;
    for (const TCheckFinding &finding : findings)
        lines.append(QString::fromStdString(finding.Place) + QStringLiteral(": ")
                     + QString::fromUtf8(SeverityText(finding.Severity)) + QStringLiteral(": ")
                     + QString::fromStdString(finding.Message));
    return lines;
}

// Reads every field of the node as the panel does, at every place its
// position slider can stand, and writes each colour back as accepting it in
// the picker does.
void ShowInPanel(TJSONObject *root, const TItemEntry &node)
{
    // The slider starts at place 0 and is advanced by the loop below; root, value and key are what
    // every field read of this node needs.
    TFieldContext context{root, node.Value, node.Key, 0};
    // Most nodes have one place; a position-list row makes it the item's position count, and a
    // teleport-end row makes it two, for the from and to ends. If both kinds of row appeared, the
    // later row would decide.
    int places = 1;
    for (const TPanelRow &row : PanelRows(node.Kind)) {
        // std::max keeps at least one place, so an item with no positions still has all its fields
        // read once.
        if (row.Field.Owner == TFieldOwner::PositionList)
            places = std::max(1, PositionCount(context));
        else if (row.Field.Owner == TFieldOwner::TeleportEnd)
            places = 2;
    }
    // Reuses the same context and only moves its slider, so every row is read at each place the
    // panel could show.
    for (context.Slider = 0; context.Slider < places; ++context.Slider) {
        for (const TPanelRow &row : PanelRows(node.Kind)) {
            ReadAsThePanelDoes(row, context);
            // A colour is read and then written back unchanged, so a colour value that can be
            // shown but not written back still makes this throw.
            if (row.Editor == TRowEditor::Color)
                WriteColor(row.Field, context, ReadColor(row.Field, context));
        }
    }
}

// Whether building the tree, or showing and editing some node of it, fails.
bool EditorFails(const QByteArray &json)
{
    // The tree is built from this parsed root, and all the nodes below point into it, so it has to
    // outlive the loop.
    const auto root = ParsedObject(json);
    try {
        std::vector<TItemEntry> nodes;
        // The fixed nodes have no item, key or value of their own, and their fields are read from
        // the root. They are shown even when the document lacks their members.
        for (const TItemKind fixed :
             {TItemKind::GameRoot, TItemKind::Light, TItemKind::Fog, TItemKind::MapRoot, TItemKind::BuildingsRoot})
            nodes.push_back({fixed, {}, nullptr, nullptr, {}});
        // Each item is followed at once by its children, so parts such as a vehicle's wheels are
        // shown as well as the item that holds them.
        for (const TItemKind section : ItemSections) {
            for (const TItemEntry &item : SectionItems(root.get(), section)) {
                nodes.push_back(item);
                nodes.insert(nodes.end(), item.Children.begin(), item.Children.end());
            }
        }
        for (const TItemEntry &node : nodes)
            ShowInPanel(root.get(), node);
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

} // namespace

class TestDocumentCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both tests read the same case table, so each case states its findings and also where the
    // editor must fail.
    void findings_data() { DocumentCheckCases(); }
    void findings();
    void errorsAreWhereTheEditorFails_data() { DocumentCheckCases(); }
    void errorsAreWhereTheEditorFails();
    void findingsNameTheirNode();
    void leavesTheDocumentAsItWas();
};

void TestDocumentCheck::findings()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, findings);
    QCOMPARE(Lines(CheckDocument(*ParsedObject(document))), findings);
}

void TestDocumentCheck::errorsAreWhereTheEditorFails()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, findings);
    // A finding counts as an error when its line holds ": hiba: ", the severity text that Lines
    // puts between the place and the message.
    const bool anyError =
        std::ranges::any_of(findings, [](const QString &line) { return line.contains(QStringLiteral(": hiba: ")); });
    // The editor must fail exactly when at least one expected finding is an error; cases with
    // warnings only must show without throwing.
    QCOMPARE(EditorFails(document), anyError);
}

void TestDocumentCheck::findingsNameTheirNode()
{
    // Three findings are expected: one on V's wheels and two on building B. The root's zone and
    // building A's position list add none.
    const auto root = ParsedObject(R"({"zone" : 1, "buildings" : {"A" : {"position" : [{}]}, "B" : {"zone" : 1}},
                                       "vehicle" : {"V" : {"wheels" : {}}}})");
    const std::vector<TCheckFinding> findings = CheckDocument(*root);
    QCOMPARE(findings.size(), 3u);
    // Lookups pass false, so they find members that already exist and do not create them; the
    // pointers are then compared with what the findings hold.
    TJSONObject *buildings = GetObj(root.get(), "buildings", false);
    TJSONObject *vehicle = GetObj(GetObj(root.get(), "vehicle", false), "V", false);
    TJSONObject *b = GetObj(buildings, "B", false);
    // The value named: the field's own, else the nearest one holding it.
    const std::tuple<TItemKind, const TJSONStreamClass *, const TJSONStreamClass *> expected[] = {
        {TItemKind::VehicleWheel, vehicle->ByName("wheels"), vehicle->ByName("wheels")},
        {TItemKind::Building, b, b->ByName("zone")},
        {TItemKind::Building, b, b},
    };
    // Item and Value are compared as pointers, so each finding must point at the very node in the
    // tree, not at a copy of it.
    for (std::size_t i = 0; i < findings.size(); ++i) {
        QCOMPARE(findings[i].Kind, std::get<0>(expected[i]));
        QCOMPARE(findings[i].Item, std::get<1>(expected[i]));
        QCOMPARE(findings[i].Value, std::get<2>(expected[i]));
    }
}

void TestDocumentCheck::leavesTheDocumentAsItWas()
{
    // Everything that showing items would create is missing here.
    const QByteArray json = R"({"vehicle" : {"V" : {}}, "buildings" : {"B" : {}}, "teleports" : [{}]})";
    const auto root = ParsedObject(json);
    // The written bytes before and after checking must be identical, so the check may not create
    // any of the members that showing these items would add.
    const QByteArray before = Written(*root);
    QVERIFY(!CheckDocument(*root).empty());
    QCOMPARE(Written(*root), before);
}

QTEST_GUILESS_MAIN(TestDocumentCheck)
#include "tst_documentcheck.moc"
