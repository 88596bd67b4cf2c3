// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsontestutil.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/lint/kvformcheck.h"
#include "kvgui/properties/kvfloatspinedit.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace {

// Every finding leaves its item showable, so selecting it opens no error box.
const QByteArray Scene = R"({"fog" : {"color_sunny" : "kék"},
    "buildings" : {"A" : {"position" : [{"x" : 100}]}, "B" : {"scalex" : 20000, "position" : [{}]}},
    "teleports" : [{"name" : "T", "radius" : -10000, "from" : {"x" : -100}, "to" : {"x" : -200}}],
    "vehicle" : {"V" : {"wheels" : {"radius" : 12000, "position" : [{}]}, "suspension" : {"strength" : 18000}}}})";

// The window's parts, as a user reads them.
QTreeWidget *FindingList(const QObject &form)
{
    // The list is found by object name, so every test here depends on the form naming its finding
    // list "FindingList".
    return NamedChild<QTreeWidget>(form, "FindingList");
}

// Returns an empty string when no label named "Summary" exists, so a missing label fails the
// comparison instead of dereferencing null.
QString Summary(const QObject &form)
{
    const QLabel *summary = NamedChild<QLabel>(form, "Summary");
    return summary ? summary->text() : QString();
}

// Collects column 1, the place of each finding, in list order; callers compare the whole list, so
// the form's row order is part of what is tested.
QStringList Places(const QTreeWidget *list)
{
    QStringList places;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        places.append(list->topLevelItem(i)->text(1));
    return places;
}

// Returns the first row whose place matches, or nullptr; tests use the nullptr result to check
// that a finding has left the list.
QTreeWidgetItem *FindingRow(const QTreeWidget *list, const QString &place)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(1) == place)
            return list->topLevelItem(i);
    }
    return nullptr;
}

void DoubleClick(QTreeWidget *list, QTreeWidgetItem *row)
{
    // The events go to the viewport, where the tree widget takes its mouse input, at the centre of
    // the row's visual rectangle.
    const QPoint point = list->visualItemRect(row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
}

} // namespace

// Each test runs against a main window opened on Scene in init and closed in cleanup; only
// listsTheFindings builds a form of its own.
class TestKVFormCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listsTheFindings();
    void opensFromTheToolsMenuOnce();
    void doubleClickSelectsTheNode_data();
    void doubleClickSelectsTheNode();
    void enterSelectsTheNode();
    void followsTheEdits();

private:
    // Opens the check form the way a user does, through the tools menu, and returns nullptr when
    // that fails.
    TKVFormCheck *Open();

    // The fixture gives each test a fresh main window through Open and releases it through Close.
    TMainWindowFixture m_window;
};

void TestKVFormCheck::initTestCase()
{
    // The application is set up once per run, before any window is opened.
    InitApplication();
}

void TestKVFormCheck::init()
{
    // Each test reopens the main window on Scene, so edits made by one test (a changed scalex, a
    // deleted teleport, a reload) do not carry over to the next.
    m_window.Open(AnsiDataFile(Scene));
}

void TestKVFormCheck::cleanup()
{
    m_window.Close();
}

TKVFormCheck *TestKVFormCheck::Open()
{
    // A menu entry that cannot be clicked yields nullptr, which the caller's QVERIFY(form) then
    // reports.
    if (!ClickMenuEntry(*m_window, QStringLiteral("Eszközök"), NamedAction(*m_window, "KVACheck")))
        return nullptr;
    TKVFormCheck *form = CheckFormOf(*m_window);
    // A form that is created but never shown also counts as no form.
    if (form && !QTest::qWaitForWindowExposed(form))
        return nullptr;
    return form;
}

void TestKVFormCheck::listsTheFindings()
{
    // The form is built on a standalone document with no parent window, so the check logic is
    // tested without the main window.
    TKVDocument document;
    document.ReplaceRoot(ParsedObject(R"({"hats" : [1], "menubackgrounds" : [{"name" : "C", "angleH" : 4}]})"));
    TKVFormCheck form(nullptr, document);
    const QTreeWidget *list = FindingList(form);
    // Two findings: angleH 4 lies outside the editor's range of minus pi to pi, and the hats item
    // is a number where text is expected; the warning row comes first.
    QCOMPARE(list->topLevelItemCount(), 2);
    const QStringList warning{QStringLiteral("figyelmeztetés"), QStringLiteral("Kamerák › C › angleH"),
                              QStringLiteral("4 a szerkesztő tartományán kívül esik "
                                             "(-3.14159265358979 … 3.14159265358979)")};
    const QStringList error{QStringLiteral("hiba"), QStringLiteral("Fejfedők › 1. elem"),
                            QStringLiteral("szöveg helyett szám")};
    for (const auto &[row, expected] : {std::pair{0, warning}, std::pair{1, error}}) {
        for (int column = 0; column < 3; ++column)
            QCOMPARE(list->topLevelItem(row)->text(column), expected.at(column));
    }
    // The summary gives the error count first, then the warning count.
    QCOMPARE(Summary(form), QStringLiteral("1 hiba, 1 figyelmeztetés"));

    // It follows the document's changes by itself.
    document.ReplaceRoot(ParsedObject(R"({"hats" : ["Cilinder"]})"));
    // No reopening or refresh call is made; the list empties only because the form follows
    // ReplaceRoot.
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(Summary(form), QStringLiteral("Nincs hiba."));
}

void TestKVFormCheck::opensFromTheToolsMenuOnce()
{
    TKVFormCheck *form = Open();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Ellenőrzés"));
    QCOMPARE(form->windowModality(), Qt::NonModal);
    // Five findings from Scene, in this order; the items Scene leaves within range (building A,
    // the teleport ends) give no row.
    QCOMPARE(
        Places(FindingList(*form)),
        (QStringList{QStringLiteral("Járművek › V › Kerekek › radius"),
                     QStringLiteral("Járművek › V › Felfüggesztés › strength"), QStringLiteral("Köd › fog.color_sunny"),
                     QStringLiteral("Épületek › B › scalex"), QStringLiteral("Teleportok › T › radius")}));
    QCOMPARE(Summary(*form), QStringLiteral("1 hiba, 4 figyelmeztetés"));
    // A second click on the menu entry returns the same form rather than opening another.
    QCOMPARE(Open(), form);

    // The main window stays usable beside it.
    TreeViewOf(*m_window)->setCurrentItem(TreeNode(*m_window, QStringLiteral("Térkép")));
    QCOMPARE(SelectedNodeOf(*m_window), TreeNode(*m_window, QStringLiteral("Térkép")));
    // Escape closes the form; QTRY_VERIFY polls because the form need not be gone as soon as the
    // key event returns.
    QTest::keyClick(form, Qt::Key_Escape);
    QTRY_VERIFY(!CheckFormOf(*m_window));
}

void TestKVFormCheck::doubleClickSelectsTheNode_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("node");

    // Node paths are index paths in the main tree: building B is the second child of Épületek, so
    // "Épületek/1".
    QTest::newRow("item") << QStringLiteral("Épületek › B › scalex") << QStringLiteral("Épületek/1");
    // A finding inside a vehicle part selects that part's node, the second child of vehicle V.
    QTest::newRow("sub-item") << QStringLiteral("Járművek › V › Felfüggesztés › strength")
                              << QStringLiteral("Járművek/0/1");
    // A finding in a fixed section selects the section's own node, which has no index path.
    QTest::newRow("fixed node") << QStringLiteral("Köd › fog.color_sunny") << QStringLiteral("Köd");
}

void TestKVFormCheck::doubleClickSelectsTheNode()
{
    QFETCH(QString, place);
    QFETCH(QString, node);
    TKVFormCheck *form = Open();
    QVERIFY(form);
    QTreeWidgetItem *row = FindingRow(FindingList(*form), place);
    QVERIFY(row);
    DoubleClick(FindingList(*form), row);
    QTreeWidgetItem *expected = TreeNode(*m_window, node);
    QVERIFY(expected);
    QCOMPARE(SelectedNodeOf(*m_window), expected);
    // And so the document, and with it the panel, has it selected.
    QCOMPARE(DocumentOf(*m_window).Selection().Item, static_cast<TTreeNodeJSON *>(expected)->JSON);
}

void TestKVFormCheck::enterSelectsTheNode()
{
    TKVFormCheck *form = Open();
    QVERIFY(form);
    QTreeWidget *list = FindingList(*form);
    // The Return key goes to the widget with focus, so the list is focused and its current row set
    // before the key is sent.
    list->setFocus();
    list->setCurrentItem(FindingRow(list, QStringLiteral("Járművek › V › Kerekek › radius")));
    QTest::keyClick(list, Qt::Key_Return);
    // Kerekek is the first child of vehicle V, hence "Járművek/0/0".
    QCOMPARE(SelectedNodeOf(*m_window), TreeNode(*m_window, QStringLiteral("Járművek/0/0")));
}

void TestKVFormCheck::followsTheEdits()
{
    TKVFormCheck *form = Open();
    QVERIFY(form);
    QTreeWidget *list = FindingList(*form);

    // An edit in the panel.
    DoubleClick(list, FindingRow(list, QStringLiteral("Épületek › B › scalex")));
    // Panel control 3 is taken as the scalex editor of the building that the double click
    // selected.
    auto *scale = qobject_cast<TKVFloatSpinEdit *>(PanelControl(*m_window, 3));
    QVERIFY(scale);
    scale->selectAll();
    // selectAll first makes the typed "2" replace the out-of-range 20000 instead of being added to
    // it, and the finding then leaves the list.
    QTest::keyClicks(scale, QStringLiteral("2"));
    QVERIFY(!FindingRow(list, QStringLiteral("Épületek › B › scalex")));

    // Removing an item.
    DoubleClick(list, FindingRow(list, QStringLiteral("Teleportok › T › radius")));
    QCOMPARE(SelectedNodeOf(*m_window), TreeNode(*m_window, QStringLiteral("Teleportok/0")));
    // The Delete key has to reach the main tree, so it is given focus first; deleting teleport T
    // removes its radius finding.
    TreeViewOf(*m_window)->setFocus();
    QTest::keyClick(TreeViewOf(*m_window), Qt::Key_Delete);
    QVERIFY(!FindingRow(list, QStringLiteral("Teleportok › T › radius")));

    // Reloading the file, letting the unsaved edits go.
    WriteDataFile(R"({"hats" : ["Cilinder"]})");
    // The reload asks whether to discard the unsaved edits made above; the answerer clicks "Igen",
    // and AllAnswered confirms the question was asked.
    DialogAnswerer answerer({QStringLiteral("Igen")});
    m_window->ExecuteAction(NamedAction(*m_window, "KVAReload"));
    QVERIFY(answerer.AllAnswered());
    QCOMPARE(list->topLevelItemCount(), 0);
}

QTEST_MAIN(TestKVFormCheck)
#include "tst_kvformcheck.moc"
