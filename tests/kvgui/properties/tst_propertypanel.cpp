// SPDX-License-Identifier: GPL-3.0-or-later
#include "browserstandin.h"
#include "jsontestutil.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/mapseed.h"
#include "kvcore/map/perlinnoise.h"
#include "kvcore/map/terrain.h"
#include "kvcore/map/terrainpreview.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/common/kvtreeview.h"
#include "kvgui/map/kvmapcontrol.h"
#include "kvgui/properties/kvcolorbutton.h"
#include "kvgui/properties/kvfloatspinedit.h"
#include "kvgui/properties/kvpropertypanel.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// One item of every kind, with values that show in the panel.
const QByteArray Sample =
    "{\"modname\" : \"Mod\", \"modauthor\" : \"Én\", \"modwebsite\" : \"example.org\","
    " \"color_gun\" : 0x11223344, \"color_tech\" : 255, \"random_seed\" : 25,"
    " \"color_grass\" : 0xFF00FF00, \"spawn_height\" : 3.5, \"spawn_radius\" : 40,"
    " \"light\" : {\"color_sun\" : 0xFFFFFF00}, \"fog\" : {\"color_sunny\" : 0x01020304, \"radius_rainy\" : 7},"
    " \"buildings\" : {\"Ház\" : {\"zone\" : \"falu\", \"special\" : [\"a\", \"b\"], \"scaley\" : 2,"
    "   \"position\" : [{\"x\" : 1, \"y\" : 2, \"z\" : 3}, {\"x\" : 4, \"y\" : 5, \"z\" : 6}]},"
    "   \"Malom\" : {\"position\" : [{\"x\" : 9, \"y\" : 0, \"z\" : 9}]}},"
    " \"teleports\" : [{\"name\" : \"Kapu\", \"radius\" : 2, \"visible_range\" : 30,"
    "   \"from\" : {\"x\" : 10, \"y\" : 0, \"z\" : 11}, \"to\" : {\"x\" : 20, \"y\" : 1, \"z\" : 21}}],"
    " \"terrain_modifiers\" : [{\"name\" : \"Domb\", \"radius\" : 15, \"x\" : -5, \"y\" : 1, \"z\" : 5}],"
    " \"vehicle\" : {\"Kocsi\" : {\"max_speed\" : 80, \"effect\" : true,"
    "   \"wheels\" : {\"radius\" : 0.5, \"position\" : [{\"x\" : 1, \"y\" : 0, \"z\" : -1}]},"
    "   \"suspension\" : {\"strength\" : 12000}}},"
    " \"menubackgrounds\" : [{\"name\" : \"Nyitó\", \"x\" : 1, \"y\" : 2, \"z\" : 3, \"angleH\" : 1.25,"
    "   \"angleV\" : -0.5}],"
    " \"hats\" : [\"sapka\"]}";

// Types text key by key, letters with accents included.
void Type(QWidget *widget, const QString &text)
{
    // Every character goes out as a click whose key code is always Key_A and whose event text is
    // that character. The editors therefore have to take what they insert from the event's text,
    // which is how accented letters such as 'á' or 'Ő' reach them unchanged.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_A, QString(c), Qt::NoModifier);
}

// Searches the whole window recursively for the widget named "Panel1" and returns null if there is
// none. The callers below dereference the result directly, so a window must already be open and a
// node selected.
QWidget *Panel(TKVFormMain &window)
{
    return window.findChild<QWidget *>(QStringLiteral("Panel1"));
}

// Turns an editor into one comparable string, so tests can state a row's value as text. Examples:
// a slider spanning 0..1 at 0 gives "0..1@0", a checked box gives "Effektek on", and a colour of
// 255 gives "000000ff". Spin values pass through QString::number's default 'g' form with six
// significant digits, so 3.5 stays "3.5" but 123.456789 would read "123.457".
QString EditorValue(QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit->text();
    if (auto *spin = qobject_cast<TKVFloatSpinEdit *>(editor))
        return QString::number(spin->Value());
    if (auto *slider = qobject_cast<QSlider *>(editor))
        return QStringLiteral("%1..%2@%3").arg(slider->minimum()).arg(slider->maximum()).arg(slider->value());
    if (auto *check = qobject_cast<QCheckBox *>(editor))
        return check->text() + (check->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
    // The swatch is tested before QPushButton, so a colour button reads as its zero-padded
    // eight-digit hex colour whatever button class it builds on. A plain button reads as its text
    // in brackets, which is "[]" for the icon-only ones.
    if (auto *swatch = qobject_cast<TKVColorButton *>(editor))
        return QStringLiteral("%1").arg(swatch->ColorValue(), 8, 16, QLatin1Char('0'));
    if (auto *button = qobject_cast<QPushButton *>(editor))
        return QStringLiteral("[%1]").arg(button->text());
    return QStringLiteral("?");
}

// The panel as lines "caption | editor class | tag | value", in creation order.
QStringList PanelSummary(TKVFormMain &window)
{
    // `caption` carries the text of the last captionless-picture label seen until the next tagged
    // editor uses it. Each output line thus pairs an editor with the label created just before it.
    QStringList lines;
    QString caption;
    for (QObject *child : Panel(window)->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Hidden children are skipped, so editors kept alive but hidden by a rebuild never show up
        // in the summary.
        if (!widget || !widget->isVisible())
            continue;
        // A label holding a picture does not count as a caption. It falls through to the tag test
        // instead and is listed only if it carries a "tag" property.
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->pixmap().isNull()) {
            caption = label->text();
            continue;
        }
        // The "tag" dynamic property marks the widgets the panel treats as editors. Any other
        // child, such as a layout helper, is left out of the summary.
        if (!widget->property("tag").isValid())
            continue;
        lines.append(QStringLiteral("%1 | %2 | %3 | %4")
                         .arg(caption, QString::fromLatin1(widget->metaObject()->className()))
                         .arg(widget->property("tag").toInt())
                         .arg(EditorValue(widget)));
        // Clearing the caption after each use gives an editor with no label of its own an empty
        // caption. That is why the position buttons read " | QPushButton | 108 | []".
        caption.clear();
    }
    return lines;
}

// The saved file, read back, and the text of the value at a path of keys.
QByteArray SavedValue(const QString &path)
{
    // Reads back what the last save wrote, not the live document. A test must therefore trigger
    // KVASave first, or it reads whatever file an earlier step left behind.
    TJSONObject saved(nullptr);
    saved.LoadFromFile(TKVFormMain::DocumentFileName, TJSONEncoding::AnsiCodePage);
    TJSONStreamClass *value = &saved;
    // Walks the path one key at a time. For example, "buildings/Ház/position/0/x" goes root →
    // buildings → Ház → position → item 0 → x.
    for (const QString &key : path.split(QLatin1Char('/'))) {
        bool isIndex = false;
        const int index = key.toInt(&isIndex);
        // A numeric key counts as an index only when the current value is an array. On an object,
        // a key like "0" is looked up by name.
        if (auto *array = dynamic_cast<TJSONArray *>(value); array && isIndex)
            value = array->ItemAt(index);
        else
            value = JSONCast<TJSONObject>(value)->ByName(key.toStdString());
        // Any step that finds nothing ends the walk with the marker text "<absent>". Tests use
        // that marker to prove a member was not written.
        if (!value)
            return "<absent>";
    }
    // Returns the value's text as written, so strings keep their quotes and objects keep their
    // CRLF line breaks and tab indents.
    return Written(*value);
}

} // namespace

// A Qt Test case that drives the main window's property panel through its editors. Each test
// selects a tree node, checks the rows the panel builds, and edits them by keys, mouse, wheel or
// setters. It then checks the live JSON document or the file that KVASave writes. Most tests run
// on the shared Sample document, while the rest open their own small document before any call to
// Window().
class TestPropertyPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before every test function.
    void initTestCase();
    // Runs before each test function and before each row of a data-driven one.
    void init();
    void cleanup();
    void buildingLayout();
    void gameLayout();
    void editorsStretchWithThePanel();
    void rowsAndValuesPerKind_data();
    void rowsAndValuesPerKind();
    void missingValues_data();
    void missingValues();
    void sameNodeIsNotRebuilt();
    void writeBack_data();
    void writeBack();
    void buildingNameFollowsTyping();
    void emptyPropertiesRemoveTheMember();
    void positionButtons();
    void aPositionIsAddedWhereADragLeftTheMap();
    void teleportSliderChoosesTheEnd();
    void exactNumbersReachTheDocument();
    void outOfRangeNumbersChangeOnlyWhenEdited_data();
    void outOfRangeNumbersChangeOnlyWhenEdited();
    void demoStrengthsSurviveAVisit();
    void wheelChangesOnlyAFocusedEditor_data();
    void wheelChangesOnlyAFocusedEditor();
    void lowWindowScrollsThePanel();
    void textBoxesShowTheStartOfTheirText();
    void textBoxesTakeTextsOfAnyLength_data();
    void textBoxesTakeTextsOfAnyLength();
    void tabReachesTheColourSwatches();
    void iconOnlyButtonsHaveHintsAndNames();
    void seedReseedsWithoutRegenerating();
    void generateButtonRegeneratesTheMap();
    void terrainEditsRefreshAGeneratedPicture_data();
    void terrainEditsRefreshAGeneratedPicture();
    void modWebsite_data();
    void modWebsite();
    void wrongTypedNumberShowsNoNumber_data();
    void wrongTypedNumberShowsNoNumber();
    void typingKeepsTextAndCaret_data();
    void typingKeepsTextAndCaret();
    void mapEditRefreshesThePanelOnce();
    void typedNumberBeyondTheRangeStaysMarked_data();
    void typedNumberBeyondTheRangeStaysMarked();
    void emptyPositionListRecoversWithAdd_data();
    void emptyPositionListRecoversWithAdd();
    void colorOnAStringFails();

private:
    // Makes the tree node at a caption path, such as "Épületek/0", the current item. The test
    // fails at once if the path names no node.
    void Select(const QString &path);
    // The window on the sample, opened when a test first asks for it: tests
    // that open their own document do not pay for a second window.
    TKVFormMain &Window();
    // Looks up a panel editor by its tag. Calling it opens the Sample window if no window is open
    // yet.
    QWidget *Editor(int tag) { return PanelControl(Window(), tag); }
    // Opens a window on the given bytes. It must come before any Window() call in a test, or the
    // Sample window is already open.
    void OpenOn(const QByteArray &document);

    // Holds the window under test. It converts to false while closed and is closed after every
    // test.
    TMainWindowFixture m_window;
    // Records the addresses the application asks a browser to open, in Opened. It is rebuilt for
    // each row so earlier rows leave nothing behind.
    std::unique_ptr<TBrowserStandIn> m_browser;
};

void TestPropertyPanel::initTestCase()
{
    InitApplication();
}

void TestPropertyPanel::init()
{
    m_browser = std::make_unique<TBrowserStandIn>();
}

void TestPropertyPanel::cleanup()
{
    m_browser.reset();
    m_window.Close();
}

void TestPropertyPanel::OpenOn(const QByteArray &document)
{
    // The document bytes go through AnsiDataFile before the fixture opens the window on them.
    m_window.Open(AnsiDataFile(document));
}

TKVFormMain &TestPropertyPanel::Window()
{
    // Opens the window on Sample only on first use. Tests that call OpenOn beforehand get their
    // own document instead.
    if (!m_window)
        OpenOn(Sample);
    return *m_window;
}

void TestPropertyPanel::Select(const QString &path)
{
    // TreeNode resolves a caption path such as "Járművek/0/1". Here that is the first vehicle's
    // child 1, which rowsAndValuesPerKind shows to be its suspension.
    QTreeWidgetItem *node = TreeNode(Window(), path);
    QVERIFY2(node, qPrintable(path));
    // Changing the current item is what makes the panel build its rows. Every test goes through
    // here before it reads an editor.
    TreeViewOf(Window())->setCurrentItem(node);
}

// Checks the pixel layout of a building's panel. Rows sit 52 apart: a caption at y, its 24-high
// editor at y + 20, then an 8 gap. The gap between the fifth and sixth captions is 76 instead of
// 52.
void TestPropertyPanel::buildingLayout()
{
    Select(QStringLiteral("Épületek/0"));
    QList<int> captionTops, editorTops, buttonTops;
    for (QObject *child : Panel(Window())->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || !widget->isVisible())
            continue;
        // Picture labels must be 16×16 at x = 8. Only captionless-picture labels count as
        // captions.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->pixmap().isNull())
                captionTops.append(label->y());
            else
                QCOMPARE(label->geometry(), QRect(8, label->y(), 16, 16));
        } else if (qobject_cast<QPushButton *>(widget)) {
            buttonTops.append(widget->y());
            // Buttons are 26 high, two more than the 24 of the other editors.
            QCOMPARE(widget->height(), 26);
        } else {
            editorTops.append(widget->y());
            QCOMPARE(widget->height(), 24);
            QCOMPARE(widget->x(), 8);
        }
    }
    // With nine editors in the building's panel, the last editor ends at 468 + 24 = 492. The first
    // button starts 16 lower at 508 and the second at 540, which is 26 high plus a 6 gap.
    QCOMPARE(captionTops, (QList<int>{8, 60, 112, 164, 216, 292, 344, 396, 448}));
    QCOMPARE(editorTops, (QList<int>{28, 80, 132, 184, 236, 312, 364, 416, 468}));
    QCOMPARE(buttonTops, (QList<int>{508, 540}));
}

// Checks that the game panel's rows follow the same 8-pixel top margin. The web-address button
// (tag 4) sits at 180, below the website box at 148. The rows after it start at 260 and 312.
void TestPropertyPanel::gameLayout()
{
    Select(QStringLiteral("Játék"));
    QList<int> captionTops;
    for (QObject *child : Panel(Window())->children()) {
        auto *label = qobject_cast<QLabel *>(child);
        if (label && label->isVisible() && label->pixmap().isNull())
            captionTops.append(label->y());
    }
    QCOMPARE(captionTops, (QList<int>{8, 60, 128, 260, 312}));
    QCOMPARE(Editor(4)->y(), 180);
}

// Editors fill the panel's width less 8 on each side, and they must keep doing so after the panel
// widens.
void TestPropertyPanel::editorsStretchWithThePanel()
{
    Select(QStringLiteral("Épületek/0"));
    QWidget *panel = Panel(Window());
    QCOMPARE(Editor(200)->width(), panel->width() - 16);
    // The splitter widens the panel's side.
    auto *splitter = Window().findChild<QSplitter *>(QStringLiteral("KVSplitter"));
    QList<int> sizes = splitter->sizes();
    const int wider = 260;
    // Moves width from splitter pane 1 to pane 2 so the total stays the same. For example, sizes
    // {200, 500, 180} become {200, 420, 260}.
    sizes[1] -= wider - sizes[2];
    sizes[2] = wider;
    splitter->setSizes(sizes);
    // Waits for the resize to reach the panel before comparing. Both the first row (name, 200) and
    // the last (remove button, 109) must have stretched.
    QTRY_VERIFY(panel->width() > 230);
    QCOMPARE(Editor(200)->width(), panel->width() - 16);
    QCOMPARE(Editor(109)->width(), panel->width() - 16);
}

// Each row lists a node's expected panel lines in PanelSummary's "caption | class | tag | value"
// form. Members missing from Sample show as 0 or as a zero colour. Tags 100–102 are always the
// X/Y/Z boxes, 106 the position slider, and 108/109 the add and remove buttons.
void TestPropertyPanel::rowsAndValuesPerKind_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("rows");

    // The building's "special" array ["a", "b"] is shown as one space-separated text, "a b". Its
    // two positions make the slider span 0..1, starting on the first.
    QTest::newRow("building") << QStringLiteral("Épületek/0")
                              << QStringList{QStringLiteral("Név | QLineEdit | 200 | Ház"),
                                             QStringLiteral("Zóna | QLineEdit | 2 | falu"),
                                             QStringLiteral("Tulajdonságok | QLineEdit | 201 | a b"),
                                             QStringLiteral("X méret | TKVFloatSpinEdit | 3 | 1"),
                                             QStringLiteral("Y méret | TKVFloatSpinEdit | 4 | 2"),
                                             QStringLiteral("Pozíciók | QSlider | 106 | 0..1@0"),
                                             QStringLiteral("X | TKVFloatSpinEdit | 100 | 1"),
                                             QStringLiteral("Y | TKVFloatSpinEdit | 101 | 2"),
                                             QStringLiteral("Z | TKVFloatSpinEdit | 102 | 3"),
                                             QStringLiteral(" | QPushButton | 108 | []"),
                                             QStringLiteral(" | QPushButton | 109 | []")};
    QTest::newRow("terrain modifier") << QStringLiteral("Talajmódosítók/0")
                                      << QStringList{QStringLiteral("Név | QLineEdit | 200 | Domb"),
                                                     QStringLiteral("Sugár | TKVFloatSpinEdit | 105 | 15"),
                                                     QStringLiteral("X | TKVFloatSpinEdit | 100 | -5"),
                                                     QStringLiteral("Y | TKVFloatSpinEdit | 101 | 1"),
                                                     QStringLiteral("Z | TKVFloatSpinEdit | 102 | 5")};
    QTest::newRow("buildings list") << QStringLiteral("Épületek")
                                    << QStringList{QStringLiteral("Spawn magasság | TKVFloatSpinEdit | 1 | 3.5"),
                                                   QStringLiteral("Spawn sugár | TKVFloatSpinEdit | 105 | 40")};
    // A teleport's slider spans its two ends, from and to. At 0 the boxes show from's 10, 0, 11.
    QTest::newRow("teleport") << QStringLiteral("Teleportok/0")
                              << QStringList{QStringLiteral("Név | QLineEdit | 200 | Kapu"),
                                             QStringLiteral("Sugár | TKVFloatSpinEdit | 105 | 2"),
                                             QStringLiteral("Láthatóság sugara | TKVFloatSpinEdit | 107 | 30"),
                                             QStringLiteral("Pozíciók (be/ki) | QSlider | 106 | 0..1@0"),
                                             QStringLiteral("X | TKVFloatSpinEdit | 100 | 10"),
                                             QStringLiteral("Y | TKVFloatSpinEdit | 101 | 0"),
                                             QStringLiteral("Z | TKVFloatSpinEdit | 102 | 11")};
    // Torque, friction and the three scale boxes show 0 because Sample's vehicle has none of them.
    // The effect checkbox has no caption label, so its caption is empty.
    QTest::newRow("vehicle") << QStringLiteral("Járművek/0")
                             << QStringList{QStringLiteral("Végsebesség | TKVFloatSpinEdit | 2 | 80"),
                                            QStringLiteral("Forgatónyomaték | TKVFloatSpinEdit | 3 | 0"),
                                            QStringLiteral("Súrlódás | TKVFloatSpinEdit | 4 | 0"),
                                            QStringLiteral("Hosszúság | TKVFloatSpinEdit | 110 | 0"),
                                            QStringLiteral("Magasság | TKVFloatSpinEdit | 111 | 0"),
                                            QStringLiteral("Szélesség | TKVFloatSpinEdit | 112 | 0"),
                                            QStringLiteral(" | QCheckBox | 1 | Effektek on")};
    QTest::newRow("wheels") << QStringLiteral("Járművek/0/0")
                            << QStringList{QStringLiteral("Sugár | TKVFloatSpinEdit | 1 | 0.5"),
                                           QStringLiteral("Szélesség | TKVFloatSpinEdit | 2 | 0"),
                                           QStringLiteral("Súrlódás | TKVFloatSpinEdit | 3 | 0"),
                                           QStringLiteral("Pozíciók | QSlider | 106 | 0..0@0"),
                                           QStringLiteral("X | TKVFloatSpinEdit | 100 | 1"),
                                           QStringLiteral("Y | TKVFloatSpinEdit | 101 | 0"),
                                           QStringLiteral("Z | TKVFloatSpinEdit | 102 | -1"),
                                           QStringLiteral(" | QPushButton | 108 | []"),
                                           QStringLiteral(" | QPushButton | 109 | []")};
    QTest::newRow("suspension") << QStringLiteral("Járművek/0/1")
                                << QStringList{QStringLiteral("Hossz | TKVFloatSpinEdit | 1 | 0"),
                                               QStringLiteral("Erősség | TKVFloatSpinEdit | 2 | 12000"),
                                               QStringLiteral("Elnyelés | TKVFloatSpinEdit | 3 | 0")};
    QTest::newRow("camera") << QStringLiteral("Kamerák/0")
                            << QStringList{QStringLiteral("Név | QLineEdit | 200 | Nyitó"),
                                           QStringLiteral("X | TKVFloatSpinEdit | 100 | 1"),
                                           QStringLiteral("Y | TKVFloatSpinEdit | 101 | 2"),
                                           QStringLiteral("Z | TKVFloatSpinEdit | 102 | 3"),
                                           QStringLiteral("Vízszintes pásztázás | TKVFloatSpinEdit | 103 | 1.25"),
                                           QStringLiteral("Függőleges pásztázás | TKVFloatSpinEdit | 104 | -0.5")};
    QTest::newRow("hat") << QStringLiteral("Fejfedők/0")
                         << QStringList{QStringLiteral("Név | QLineEdit | 200 | sapka")};
    // Sample has only color_grass among the four map colours. The three others show as 00000000.
    QTest::newRow("map") << QStringLiteral("Térkép")
                         << QStringList{QStringLiteral("Seed | TKVFloatSpinEdit | 1 | 25"),
                                        QStringLiteral("Fű színe | TKVColorButton | 2 | ff00ff00"),
                                        QStringLiteral("Homok színe | TKVColorButton | 3 | 00000000"),
                                        QStringLiteral("Kő színe | TKVColorButton | 4 | 00000000"),
                                        QStringLiteral("Víz színe | TKVColorButton | 5 | 00000000"),
                                        QStringLiteral(" | QPushButton | 6 | [Térkép generálása]")};
    // color_tech is stored as the plain number 255 yet shows as the colour 000000ff, next to the
    // hex-written color_gun.
    QTest::newRow("game") << QStringLiteral("Játék")
                          << QStringList{QStringLiteral("Mod neve | QLineEdit | 1 | Mod"),
                                         QStringLiteral("Mod készítője | QLineEdit | 2 | Én"),
                                         QStringLiteral("Mod weboldala | QLineEdit | 3 | example.org"),
                                         QStringLiteral(" | QPushButton | 4 | [Megnéz]"),
                                         QStringLiteral("Gunok színe | TKVColorButton | 5 | 11223344"),
                                         QStringLiteral("Techek színe | TKVColorButton | 6 | 000000ff")};
    QTest::newRow("fog") << QStringLiteral("Köd")
                         << QStringList{QStringLiteral("Napos idő | TKVColorButton | 1 | 01020304"),
                                        QStringLiteral("Sugár | TKVFloatSpinEdit | 2 | 0"),
                                        QStringLiteral("Esős idő | TKVColorButton | 3 | 00000000"),
                                        QStringLiteral("Sugár | TKVFloatSpinEdit | 4 | 7")};
    QTest::newRow("light") << QStringLiteral("Fény")
                           << QStringList{QStringLiteral("Szórt fény | TKVColorButton | 1 | 00000000"),
                                          QStringLiteral("Nap | TKVColorButton | 2 | ffffff00"),
                                          QStringLiteral("Árnyékok | TKVColorButton | 3 | 00000000")};
    // A section node with no fields of its own builds no tagged editors at all.
    QTest::newRow("section without fields") << QStringLiteral("Kamerák") << QStringList{};
}

void TestPropertyPanel::rowsAndValuesPerKind()
{
    QFETCH(QString, node);
    QFETCH(QStringList, rows);
    Select(node);
    // The comparison is exact and ordered, so an extra, missing or reordered row fails the test.
    QCOMPARE(PanelSummary(Window()), rows);
}

// Each row opens its own document and checks what a missing or odd value shows as. When `created`
// is set, it also checks what a save straight after showing writes at that path.
void TestPropertyPanel::missingValues_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("shown");
    // A path that a save after only showing the node writes, and what it holds
    // there: what the reading makes, but nothing the showing would.
    QTest::addColumn<QString>("created");
    QTest::addColumn<QByteArray>("createdValue");
    // A building without scalex shows 1 in the X-size box. Nothing is saved in this row.
    QTest::newRow("scalex defaults to 1")
        << QByteArray("{\"buildings\" : {\"B\" : {\"position\" : [{}]}}}") << QStringLiteral("Épületek/0") << 3
        << QStringLiteral("1") << QString() << QByteArray();
    QTest::newRow("scale is not made") << QByteArray("{\"vehicle\" : {\"V\" : {}}}") << QStringLiteral("Járművek/0")
                                       << 110 << QStringLiteral("0") << QStringLiteral("vehicle/V/scale")
                                       << QByteArray("<absent>");
    // The teleport's from object is created by reading the document, not by the panel, so it is
    // saved as an empty object "{\r\n}". A vehicle's scale and a missing fog object stay absent
    // after showing.
    QTest::newRow("from is made by the reading")
        << QByteArray("{\"teleports\" : [{}]}") << QStringLiteral("Teleportok/0") << 100 << QStringLiteral("0")
        << QStringLiteral("teleports/0/from") << QByteArray("{\r\n}");
    QTest::newRow("fog is not made") << QByteArray("{}") << QStringLiteral("Köd") << 2 << QStringLiteral("0")
                                     << QStringLiteral("fog") << QByteArray("<absent>");
    // Seeds are shown rounded half to even: 12.5 shows as 12, while 13.5 shows as 14.
    QTest::newRow("seed 12.5 shows 12") << QByteArray("{\"random_seed\" : 12.5}") << QStringLiteral("Térkép") << 1
                                        << QStringLiteral("12") << QString() << QByteArray();
    QTest::newRow("seed 13.5 shows 14") << QByteArray("{\"random_seed\" : 13.5}") << QStringLiteral("Térkép") << 1
                                        << QStringLiteral("14") << QString() << QByteArray();
    // 123456 lies beyond the seed box's range (±99999, per typedNumberBeyondTheRangeStaysMarked).
    // It is still shown unclamped.
    QTest::newRow("seed beyond the range shows as it is")
        << QByteArray("{\"random_seed\" : 123456}") << QStringLiteral("Térkép") << 1 << QStringLiteral("123456")
        << QString() << QByteArray();
    QTest::newRow("missing seed shows 0")
        << QByteArray("{}") << QStringLiteral("Térkép") << 1 << QStringLiteral("0") << QString() << QByteArray();
    QTest::newRow("missing colour is black")
        << QByteArray("{}") << QStringLiteral("Térkép") << 3 << QStringLiteral("00000000") << QString() << QByteArray();
}

void TestPropertyPanel::missingValues()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, node);
    QFETCH(int, tag);
    QFETCH(QString, shown);
    QFETCH(QString, created);
    QFETCH(QByteArray, createdValue);
    // Each row opens its own document before Window() can open Sample.
    OpenOn(document);
    Select(node);
    QCOMPARE(EditorValue(Editor(tag)), shown);
    // Rows with no path to check skip the save, so they test only what is shown.
    if (!created.isEmpty()) {
        NamedAction(Window(), "KVASave")->trigger();
        QCOMPARE(SavedValue(created), createdValue);
    }
}

// Clearing the selection must remove the panel's editors. Building the panel again for the node
// already shown must keep the same widget objects rather than making new ones.
void TestPropertyPanel::sameNodeIsNotRebuilt()
{
    Select(QStringLiteral("Épületek/0"));
    TreeViewOf(Window())->setCurrentItem(nullptr);
    // After the selection is cleared, no widget named "PanelEditor200" (the name box) is left in
    // the window.
    QCOMPARE(Window().findChild<QWidget *>(QStringLiteral("PanelEditor200")), nullptr);
    QVERIFY(PanelSummary(Window()).isEmpty());
    Select(QStringLiteral("Épületek/0"));
    QWidget *name = Editor(200);
    // Calls BuildPanel directly, with the same building still current. The name editor found
    // afterwards must be the very same pointer.
    PanelOf(Window())->BuildPanel();
    QCOMPARE(Editor(200), name);
}

// Each row edits one field and gives the saved text expected at one path. Numbers are written in
// their shortest form (3.0 as "3"). Colours are written as "0x" plus eight upper-case hex digits.
// Changing a building's name renames its key, so the zone is then found under "buildings/Torony".
void TestPropertyPanel::writeBack_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("saved");

    // Builds one data row. The path is taken as UTF-8 so that keys like "Ház" survive.
    const auto row = [](const char *name, const QString &node, int tag, const QVariant &value, const char *path,
                        const QByteArray &saved) {
        QTest::newRow(name) << node << tag << value << QString::fromUtf8(path) << saved;
    };
    const QString building = QStringLiteral("Épületek/0");
    row("building name", building, 200, QStringLiteral("Torony"), "buildings/Torony/zone", "\"falu\"");
    row("building zone", building, 2, QStringLiteral("város"), "buildings/Ház/zone", "\"város\"");
    // Two spaces between words still give a two-item array. Text is split into words, not at each
    // space.
    row("building special", building, 201, QStringLiteral("x  y"), "buildings/Ház/special",
        CrLfLines({"[", "\t\"x\",", "\t\"y\"", "]"}));
    row("building scalex", building, 3, 2.25, "buildings/Ház/scalex", "2.25");
    row("building scaley", building, 4, 3.0, "buildings/Ház/scaley", "3");
    row("building x", building, 100, 7.5, "buildings/Ház/position/0/x", "7.5");
    row("building y", building, 101, -7.0, "buildings/Ház/position/0/y", "-7");
    row("building z", building, 102, 0.125, "buildings/Ház/position/0/z", "0.125");
    const QString modifier = QStringLiteral("Talajmódosítók/0");
    row("modifier name", modifier, 200, QStringLiteral("Völgy"), "terrain_modifiers/0/name", "\"Völgy\"");
    row("modifier radius", modifier, 105, 22.0, "terrain_modifiers/0/radius", "22");
    row("modifier x", modifier, 100, 1.0, "terrain_modifiers/0/x", "1");
    row("modifier y", modifier, 101, 2.0, "terrain_modifiers/0/y", "2");
    row("modifier z", modifier, 102, 3.0, "terrain_modifiers/0/z", "3");
    const QString list = QStringLiteral("Épületek");
    row("spawn height", list, 1, 4.5, "spawn_height", "4.5");
    row("spawn radius", list, 105, 41.0, "spawn_radius", "41");
    const QString teleport = QStringLiteral("Teleportok/0");
    row("teleport name", teleport, 200, QStringLiteral("Híd"), "teleports/0/name", "\"Híd\"");
    row("teleport radius", teleport, 105, 3.0, "teleports/0/radius", "3");
    row("teleport range", teleport, 107, 35.0, "teleports/0/visible_range", "35");
    // With the slider at 0, a teleport's X/Y/Z write into its from object.
    row("teleport x", teleport, 100, -1.0, "teleports/0/from/x", "-1");
    row("teleport y", teleport, 101, -2.0, "teleports/0/from/y", "-2");
    row("teleport z", teleport, 102, -3.0, "teleports/0/from/z", "-3");
    const QString vehicle = QStringLiteral("Járművek/0");
    // Sample's effect is true, so one click turns it off and false is saved.
    row("vehicle effect", vehicle, 1, false, "vehicle/Kocsi/effect", "false");
    row("vehicle speed", vehicle, 2, 90.0, "vehicle/Kocsi/max_speed", "90");
    row("vehicle torque", vehicle, 3, 5.0, "vehicle/Kocsi/torque", "5");
    row("vehicle friction", vehicle, 4, 0.75, "vehicle/Kocsi/friction", "0.75");
    // The vehicle's length, height and width boxes write scale's x, y and z. scale did not exist
    // in Sample before the edit.
    row("vehicle length", vehicle, 110, 4.0, "vehicle/Kocsi/scale/x", "4");
    row("vehicle height", vehicle, 111, 2.0, "vehicle/Kocsi/scale/y", "2");
    row("vehicle width", vehicle, 112, 1.5, "vehicle/Kocsi/scale/z", "1.5");
    const QString suspension = QStringLiteral("Járművek/0/1");
    row("suspension length", suspension, 1, 0.5, "vehicle/Kocsi/suspension/length", "0.5");
    row("suspension strength", suspension, 2, 900.0, "vehicle/Kocsi/suspension/strength", "900");
    row("suspension absorb", suspension, 3, 0.25, "vehicle/Kocsi/suspension/absorb", "0.25");
    const QString wheels = QStringLiteral("Járművek/0/0");
    row("wheel radius", wheels, 1, 0.75, "vehicle/Kocsi/wheels/radius", "0.75");
    row("wheel width", wheels, 2, 0.5, "vehicle/Kocsi/wheels/width", "0.5");
    row("wheel friction", wheels, 3, 1.0, "vehicle/Kocsi/wheels/friction", "1");
    row("wheel x", wheels, 100, 2.0, "vehicle/Kocsi/wheels/position/0/x", "2");
    row("wheel y", wheels, 101, 0.5, "vehicle/Kocsi/wheels/position/0/y", "0.5");
    row("wheel z", wheels, 102, -2.0, "vehicle/Kocsi/wheels/position/0/z", "-2");
    const QString camera = QStringLiteral("Kamerák/0");
    row("camera name", camera, 200, QStringLiteral("Vég"), "menubackgrounds/0/name", "\"Vég\"");
    row("camera x", camera, 100, 10.0, "menubackgrounds/0/x", "10");
    row("camera y", camera, 101, 20.0, "menubackgrounds/0/y", "20");
    row("camera z", camera, 102, 30.0, "menubackgrounds/0/z", "30");
    row("camera angleH", camera, 103, 0.5, "menubackgrounds/0/angleH", "0.5");
    row("camera angleV", camera, 104, -0.25, "menubackgrounds/0/angleV", "-0.25");
    row("hat", QStringLiteral("Fejfedők/0"), 200, QStringLiteral("cilinder"), "hats/0", "\"cilinder\"");
    const QString map = QStringLiteral("Térkép");
    row("seed", map, 1, 77, "random_seed", "77");
    row("grass", map, 2, 0xFF102030u, "color_grass", "0xFF102030");
    row("sand", map, 3, 0x01020304u, "color_sand", "0x01020304");
    row("rock", map, 4, 0x05060708u, "color_rock", "0x05060708");
    row("water", map, 5, 0x090A0B0Cu, "color_water", "0x090A0B0C");
    const QString game = QStringLiteral("Játék");
    row("mod name", game, 1, QStringLiteral("Új mod"), "modname", "\"Új mod\"");
    row("mod author", game, 2, QStringLiteral("Ő"), "modauthor", "\"Ő\"");
    row("mod website", game, 3, QStringLiteral("x.org"), "modwebsite", "\"x.org\"");
    row("gun colour", game, 5, 0xAABBCCDDu, "color_gun", "0xAABBCCDD");
    // color_tech holds 255 as a plain number in Sample. Setting the same colour through the swatch
    // rewrites it in the hex form 0x000000FF.
    row("tech colour from a number", game, 6, 0x000000FFu, "color_tech", "0x000000FF");
    const QString fog = QStringLiteral("Köd");
    row("fog sunny colour", fog, 1, 0x10203040u, "fog/color_sunny", "0x10203040");
    // fog has no radius_sunny in Sample. The edit creates it inside the existing fog object.
    row("fog sunny radius", fog, 2, 100.0, "fog/radius_sunny", "100");
    row("fog rainy colour", fog, 3, 0x50607080u, "fog/color_rainy", "0x50607080");
    row("fog rainy radius", fog, 4, 50.0, "fog/radius_rainy", "50");
    const QString light = QStringLiteral("Fény");
    row("ambient", light, 1, 0x11111111u, "light/color_ambient", "0x11111111");
    row("sun", light, 2, 0x22222222u, "light/color_sun", "0x22222222");
    row("shadow", light, 3, 0x33333333u, "light/color_shadow", "0x33333333");
}

void TestPropertyPanel::writeBack()
{
    QFETCH(QString, node);
    QFETCH(int, tag);
    QFETCH(QVariant, value);
    QFETCH(QString, path);
    QFETCH(QByteArray, saved);
    Select(node);
    QWidget *editor = Editor(tag);
    QVERIFY(editor);
    // Each kind of editor is changed the way its row needs. Text is typed over a full selection, a
    // spin value is set directly, a checkbox is clicked, and a swatch's colour is set.
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->selectAll();
        Type(edit, value.toString());
    } else if (auto *spin = qobject_cast<TKVFloatSpinEdit *>(editor)) {
        spin->SetValue(value.toDouble());
    } else if (auto *check = qobject_cast<QCheckBox *>(editor)) {
        // The click lands 5 pixels from the left, on the box itself, and must leave the checkbox
        // in the row's expected state.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QCOMPARE(check->isChecked(), value.toBool());
    } else if (auto *swatch = qobject_cast<TKVColorButton *>(editor)) {
        swatch->SetColorValue(value.toUInt());
        // The signal is emitted by hand after SetColorValue; the panel's write follows
        // ColorChanged, as colorOnAStringFails also relies on.
        Q_EMIT swatch->ColorChanged();
    }
    // Saving and reading the file back checks the whole path from editor to disk, including how
    // the value is written.
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(path), saved);
}

// Building 1 ("Malom") is renamed one keystroke at a time. After each letter, the JSON member's
// name and the tree caption must already match the text typed so far.
void TestPropertyPanel::buildingNameFollowsTyping()
{
    Select(QStringLiteral("Épületek/1"));
    auto *name = static_cast<QLineEdit *>(Editor(200));
    name->selectAll();
    // Backspace over the full selection empties the name before typing starts, so the first check
    // sees a single letter.
    QTest::keyClick(name, Qt::Key_Backspace);
    TJSONObject *buildings = GetObj(RootOf(Window()), "buildings", false);
    QString typed;
    for (const QChar letter : QStringLiteral("Ház")) {
        Type(name, QString(letter));
        typed += letter;
        QCOMPARE(QString::fromStdString(buildings->NameAt(1)->Value), typed);
        // Tree child 1 of the buildings root is the renamed building. Its caption follows each
        // keystroke too.
        QCOMPARE(ItemTreeOf(Window())->FixedNode(TItemKind::BuildingsRoot)->child(1)->text(0), typed);
    }
    // A name that another building has is accepted as it is.
    QCOMPARE(buildings->NameAt(0)->Value, buildings->NameAt(1)->Value);
    // After typing "Ház", the two members share one name and both stay, so the count is still 2.
    QCOMPARE(buildings->Count(), 2);
}

// Deleting all text from the properties box removes the special member from the saved file. A
// neighbouring member such as scaley must stay as it was.
void TestPropertyPanel::emptyPropertiesRemoveTheMember()
{
    Select(QStringLiteral("Épületek/0"));
    auto *special = static_cast<QLineEdit *>(Editor(201));
    special->selectAll();
    QTest::keyClick(special, Qt::Key_Delete);
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(QStringLiteral("buildings/Ház/special")), QByteArray("<absent>"));
    QCOMPARE(SavedValue(QStringLiteral("buildings/Ház/scaley")), QByteArray("2"));
}

// Dragging the map 40 right and 30 up moves the view centre on both axes. Pressing + then adds a
// position at the new centre.
void TestPropertyPanel::aPositionIsAddedWhereADragLeftTheMap()
{
    TKVMapControl *map = MapOf(Window());
    Select(QStringLiteral("Épületek/0"));
    const TWorldPoint before{map->ViewCenter(0), map->ViewCenter(1)};
    const QPoint from = map->rect().center();
    QTest::mousePress(map, Qt::LeftButton, {}, from);
    QTest::mouseMove(map, from + QPoint(40, -30));
    QTest::mouseRelease(map, Qt::LeftButton, {}, from + QPoint(40, -30));
    // ViewCenter(0) is compared with x and ViewCenter(1) with z. The map's two axes are the
    // world's x and z.
    QVERIFY(map->ViewCenter(0) != before.x && map->ViewCenter(1) != before.z);

    QTest::mouseClick(Editor(108), Qt::LeftButton);
    // The new position's X and Z boxes show the view centre, in the same number form EditorValue
    // uses.
    QCOMPARE(EditorValue(Editor(100)), QString::number(map->ViewCenter(0)));
    QCOMPARE(EditorValue(Editor(102)), QString::number(map->ViewCenter(1)));
}

// Sets the view centre to (12.5, -3.25) before selecting. Pressing + then appends a third position
// there with y = 0 and selects it.
void TestPropertyPanel::positionButtons()
{
    MapOf(Window())->SetViewCenter(0, 12.5);
    MapOf(Window())->SetViewCenter(1, -3.25);
    Select(QStringLiteral("Épületek/0"));
    auto *slider = static_cast<QSlider *>(Editor(106));
    QTest::mouseClick(Editor(108), Qt::LeftButton);
    // Three positions make the slider span 0..2, and the new one, at index 2, is the one shown.
    QCOMPARE(slider->maximum(), 2);
    QCOMPARE(slider->value(), 2);
    QCOMPARE(EditorValue(Editor(100)), QStringLiteral("12.5"));
    QCOMPARE(EditorValue(Editor(102)), QStringLiteral("-3.25"));
    NamedAction(Window(), "KVASave")->trigger();
    // The saved position is an object written with tab indents and CRLF line ends, and its y is
    // written as 0.
    QCOMPARE(SavedValue(QStringLiteral("buildings/Ház/position/2")),
             CrLfLines({"{", "\t\"x\" : 12.5,", "\t\"y\" : 0,", "\t\"z\" : -3.25", "}"}));

    // Removing the last of three selects the new last one.
    QTest::mouseClick(Editor(109), Qt::LeftButton);
    // After removal the slider spans 0..1 and sits on 1. The X box shows 4, which is x of Sample's
    // second position.
    QCOMPARE(slider->maximum(), 1);
    QCOMPARE(slider->value(), 1);
    QCOMPARE(EditorValue(Editor(100)), QStringLiteral("4"));

    // The only entry of a list stays.
    Select(QStringLiteral("Épületek/1"));
    // Malom has a single position. Pressing remove leaves the array with its one entry.
    QTest::mouseClick(Editor(109), Qt::LeftButton);
    QCOMPARE(GetArr(GetObj(GetObj(RootOf(Window()), "buildings", false), "Malom", false), "position", false)->Count(),
             1);
}

// A teleport's slider picks which end the X/Y/Z boxes edit. At 1 they show and write to, and from
// is left alone.
void TestPropertyPanel::teleportSliderChoosesTheEnd()
{
    Select(QStringLiteral("Teleportok/0"));
    auto *slider = static_cast<QSlider *>(Editor(106));
    slider->setValue(1);
    QCOMPARE(EditorValue(Editor(100)), QStringLiteral("20"));
    static_cast<TKVFloatSpinEdit *>(Editor(100))->SetValue(25);
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(QStringLiteral("teleports/0/to/x")), QByteArray("25"));
    QCOMPARE(SavedValue(QStringLiteral("teleports/0/from/x")), QByteArray("10"));
    // Moving the slider is also recorded in the document as its selected position, index 1.
    QCOMPARE(DocumentOf(Window()).SelectedPosition(), std::optional<int>(1));
}

// The box shows three decimals, but the document gets the full value. Both set and typed values
// keep their extra digits.
void TestPropertyPanel::exactNumbersReachTheDocument()
{
    Select(QStringLiteral("Kamerák/0"));
    auto *x = static_cast<TKVFloatSpinEdit *>(Editor(100));
    x->SetValue(123.456789);
    // 123.456789 is shown rounded to "123.457", while the document still holds 123.456789.
    QCOMPARE(x->text(), QStringLiteral("123.457"));
    QCOMPARE(GetNum(GetArr(RootOf(Window()), "menubackgrounds", false)->ItemAt(0), "x", 0), 123.456789);
    // Typed with more decimals than shown, the number is kept as typed.
    x->selectAll();
    // The typed text replaces the selection; the document must hold -0.0625 exactly, beyond what
    // three decimals show.
    QTest::keyClicks(x, QStringLiteral("-0.0625"));
    QCOMPARE(GetNum(GetArr(RootOf(Window()), "menubackgrounds", false)->ItemAt(0), "x", 0), -0.0625);
}

// Each row puts a value beyond the box's range into the document. It checks that unrelated edits
// leave that value alone, that one arrow step lands on the nearest end of the range, and that
// typing past the range keeps the value from before the typing.
void TestPropertyPanel::outOfRangeNumbersChangeOnlyWhenEdited_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("typedKept"); // the value before the typing
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("stepped");
    // Strength 12000 lies above this box's 9999 limit. It is shown with three decimals as
    // "12000.000", one Down step gives 9999, and typing 20000 leaves 9999 in place.
    QTest::newRow("number box") << QStringLiteral("Járművek/0/1") << 2
                                << QStringLiteral("vehicle/Kocsi/suspension/strength") << QByteArray("12000")
                                << QStringLiteral("12000.000") << QStringLiteral("20000") << QByteArray("9999")
                                << int(Qt::Key_Down) << QByteArray("9999");
    // Seed -123456 lies below -99999. One Up step gives -99999, and typing -100000 leaves that
    // -99999.
    QTest::newRow("whole-number box") << QStringLiteral("Térkép") << 1 << QStringLiteral("random_seed")
                                      << QByteArray("-123456") << QStringLiteral("-123456") << QStringLiteral("-100000")
                                      << QByteArray("-99999") << int(Qt::Key_Up) << QByteArray("-99999");
}

void TestPropertyPanel::outOfRangeNumbersChangeOnlyWhenEdited()
{
    QFETCH(QString, node);
    QFETCH(int, tag);
    QFETCH(QString, path);
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, typedKept);
    QFETCH(int, key);
    QFETCH(QByteArray, stepped);
    // Sample's seed of 25 is replaced with -123456 so the seed row also starts beyond its range.
    OpenOn(QByteArray(Sample).replace("\"random_seed\" : 25", "\"random_seed\" : -123456"));
    Select(node);
    QCOMPARE(static_cast<TKVFloatSpinEdit *>(Editor(tag))->text(), shown);
    // Another field's edit writes only that field.
    Select(QStringLiteral("Épületek"));
    static_cast<TKVFloatSpinEdit *>(Editor(1))->SetValue(4);
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(path), stored);

    // A step from beyond the range lands at its end.
    Select(node);
    auto *box = static_cast<TKVFloatSpinEdit *>(Editor(tag));
    // Focus comes first; the key is sent to the focused box.
    box->setFocus();
    QTest::keyClick(box, Qt::Key(key));
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(path), stepped);

    // Typing writes as it goes, but never a number beyond the range.
    box->selectAll();
    QTest::keyClicks(box, typed);
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(path), typedKept);
}

// The demo document holds strengths above the box's range, such as 18000. Selecting each vehicle's
// suspension node must show its exact strength, and a save afterwards must reproduce the demo
// bytes unchanged.
void TestPropertyPanel::demoStrengthsSurviveAVisit()
{
    m_window.Open(DemoDocument());
    QVERIFY(DemoDocument().contains("\"strength\" : 18000"));
    // Child 1 of each vehicle node is its suspension.
    for (int i = 0; i < ItemTreeOf(Window())->FixedNode(TItemKind::VehiclesRoot)->childCount(); ++i) {
        auto *suspension =
            static_cast<TTreeNodeJSON *>(ItemTreeOf(Window())->FixedNode(TItemKind::VehiclesRoot)->child(i)->child(1));
        TreeViewOf(Window())->setCurrentItem(suspension);
        QCOMPARE(static_cast<TKVFloatSpinEdit *>(Editor(2))->Value(), GetNum(suspension->JSON, "strength", 0));
    }
    NamedAction(Window(), "KVASave")->trigger();
    // Byte equality with the demo file shows that showing every suspension wrote nothing into the
    // document.
    QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), DemoDocument());
}

// Rows give the value shown after one wheel notch. Without focus, nothing changes. With focus,
// strength 12000 drops to the range end 9999, a wheel radius of 0.5 steps to -0.5, seed 25 goes to
// 24, and the slider moves from 0 to 1.
void TestPropertyPanel::wheelChangesOnlyAFocusedEditor_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("after");
    QTest::newRow("number box, pointed at") << QStringLiteral("Járművek/0/1") << 2 << false << QStringLiteral("12000");
    QTest::newRow("number box, focused") << QStringLiteral("Járművek/0/1") << 2 << true << QStringLiteral("9999");
    QTest::newRow("in range, focused") << QStringLiteral("Járművek/0/0") << 1 << true << QStringLiteral("-0.5");
    QTest::newRow("whole-number box, pointed at") << QStringLiteral("Térkép") << 1 << false << QStringLiteral("25");
    QTest::newRow("whole-number box, focused") << QStringLiteral("Térkép") << 1 << true << QStringLiteral("24");
    QTest::newRow("slider, pointed at") << QStringLiteral("Épületek/0") << 106 << false << QStringLiteral("0..1@0");
    QTest::newRow("slider, focused") << QStringLiteral("Épületek/0") << 106 << true << QStringLiteral("0..1@1");
}

void TestPropertyPanel::wheelChangesOnlyAFocusedEditor()
{
    QFETCH(QString, node);
    QFETCH(int, tag);
    QFETCH(bool, focused);
    QFETCH(QString, after);
    Select(node);
    QWidget *editor = Editor(tag);
    // Only focused rows get focus, and the test waits until the editor reports it.
    if (focused) {
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
    }
    // The save before the wheel gives the bytes that an unfocused row must still produce
    // afterwards.
    NamedAction(Window(), "KVASave")->trigger();
    const QByteArray before = FileBytes(TKVFormMain::DocumentFileName);

    // One notch down for a box, up for the slider: each moves off its value.
    const int notch = qobject_cast<QSlider *>(editor) ? 120 : -120;
    const QPoint pos = editor->rect().center();
    // A wheel event at the editor's centre with no pixel delta, a vertical angle delta of one
    // notch, no buttons, no modifiers, no scroll phase, and no inversion.
    QWheelEvent wheel(pos, editor->mapToGlobal(pos), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor, &wheel);
    QCOMPARE(EditorValue(editor), after);
    // Unused, the wheel goes on to the panel, which scrolls.
    QCOMPARE(wheel.isAccepted(), focused);
    // The wheel must not hand focus to an editor that lacked it.
    QVERIFY(!editor->hasFocus() || focused);
    NamedAction(Window(), "KVASave")->trigger();
    // Only unfocused rows check the saved bytes. Focused rows changed a value on purpose.
    if (!focused)
        QCOMPARE(FileBytes(TKVFormMain::DocumentFileName), before);
}

// At 800×480 the building's panel does not fit, so the scroll area "KVPanelScroll" must show its
// vertical bar. Scrolling to the end must bring the remove button fully into view.
void TestPropertyPanel::lowWindowScrollsThePanel()
{
    Window().resize(800, 480);
    Select(QStringLiteral("Épületek/0"));
    auto *scroll = Window().findChild<QScrollArea *>(QStringLiteral("KVPanelScroll"));
    QVERIFY(scroll);
    QCOMPARE(scroll->widget(), Panel(Window()));
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    QWidget *lastButton = Editor(109);
    // The panel is taller than the bottom of its last button, so that button lies within the
    // panel.
    QVERIFY(Panel(Window())->height() > lastButton->geometry().bottom());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The button's rectangle is mapped into the viewport's coordinates, after scrolling to the
    // maximum, to check that it is fully visible.
    const QRect shown(lastButton->mapTo(scroll->viewport(), QPoint()), lastButton->size());
    QVERIFY(scroll->viewport()->rect().contains(shown));
    // A short panel needs no scrolling.
    Select(QStringLiteral("Fejfedők/0"));
    // The hat's panel has a single row, and the bar must disappear once the layout settles.
    QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible());
}

void TestPropertyPanel::textBoxesShowTheStartOfTheirText()
{
    // The replacement uses escaped slashes ("\/"), which the reader turns into plain "/".
    OpenOn(QByteArray(Sample).replace("\"example.org\"", "\"http:\\/\\/www.example.org\\/brondal\\/eszaki-szel\""));
    Select(QStringLiteral("Játék"));
    auto *website = static_cast<QLineEdit *>(Editor(3));
    QCOMPARE(website->text(), QStringLiteral("http://www.example.org/brondal/eszaki-szel"));
    // The caret at 0 keeps the start of a long address in view instead of its end.
    QCOMPARE(website->cursorPosition(), 0);
}

// Each row names a text box that must take a 40000-character paste without cutting it.
void TestPropertyPanel::textBoxesTakeTextsOfAnyLength_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tag");

    QTest::newRow("mod name") << QStringLiteral("Játék") << 1;
    QTest::newRow("zone") << QStringLiteral("Épületek/0") << 2;
}

void TestPropertyPanel::textBoxesTakeTextsOfAnyLength()
{
    QFETCH(QString, node);
    QFETCH(int, tag);
    // Longer than a line edit takes unless told otherwise.
    const QString pasted(40000, QLatin1Char('a'));
    Select(node);
    auto *edit = static_cast<QLineEdit *>(Editor(tag));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    // Ctrl+V pastes the clipboard over the full selection. End and one more typed "b" then show
    // that the box still takes input after the long paste.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_End);
    Type(edit, QStringLiteral("b"));
    // Shown again from the document, whole.
    Select(QStringLiteral("Térkép"));
    Select(node);
    QCOMPARE(static_cast<QLineEdit *>(Editor(tag))->text(), pasted + QLatin1Char('b'));
}

// From the seed box, each Tab must move focus to the next colour swatch in order, tags 2 to 5.
void TestPropertyPanel::tabReachesTheColourSwatches()
{
    Select(QStringLiteral("Térkép"));
    Editor(1)->setFocus();
    QTRY_VERIFY(Editor(1)->hasFocus());
    for (const int swatch : {2, 3, 4, 5}) {
        // Each Tab is sent to whatever widget has focus at that moment, so the test follows the
        // real tab chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Editor(swatch));
    }
}

// The add and remove buttons show only an icon. Each needs a tooltip, and the same text as its
// accessible name. The X box's accessible name is its caption, "X".
void TestPropertyPanel::iconOnlyButtonsHaveHintsAndNames()
{
    Select(QStringLiteral("Épületek/0"));
    for (const int tag : {108, 109}) {
        auto *button = static_cast<QPushButton *>(Editor(tag));
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->toolTip().isEmpty());
        QCOMPARE(button->accessibleName(), button->toolTip());
    }
    QCOMPARE(Editor(100)->accessibleName(), QStringLiteral("X"));
}

// Changing the seed writes random_seed into the document at once. The map picture, compared right
// away, stays the same.
void TestPropertyPanel::seedReseedsWithoutRegenerating()
{
    Select(QStringLiteral("Térkép"));
    const QImage before = MapImageOf(Window());
    static_cast<TKVFloatSpinEdit *>(Editor(1))->SetValue(26);
    QCOMPARE(GetNum(RootOf(Window()), "random_seed", 0), 26.0);
    QCOMPARE(MapImageOf(Window()), before);
}

// After a new seed, the generate button (tag 6) must redraw the map as a 410×410 picture that
// differs from before.
void TestPropertyPanel::generateButtonRegeneratesTheMap()
{
    Select(QStringLiteral("Térkép"));
    const QImage before = MapImageOf(Window());
    static_cast<TKVFloatSpinEdit *>(Editor(1))->SetValue(26);
    QTest::mouseClick(Editor(6), Qt::LeftButton);
    QCOMPARE(MapImageOf(Window()).size(), QSize(410, 410));
    QVERIFY(MapImageOf(Window()) != before);
}

// Seed 25 with no press of generate counts as the classic map. There, edits never refresh the
// picture. Other seeds, or a press of generate first, give a generated picture that follows edits
// after a pause.
void TestPropertyPanel::terrainEditsRefreshAGeneratedPicture_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("pressGenerate"); // the generate button first
    QTest::addColumn<int>("tag");            // 1 the seed, 2 the grass colour
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("colour, seed 26") << 26 << false << 2 << true;
    QTest::newRow("seed, seed 26") << 26 << false << 1 << true;
    QTest::newRow("colour, classic seed 25") << 25 << false << 2 << false;
    QTest::newRow("seed, classic seed 25") << 25 << false << 1 << false;
    QTest::newRow("colour, seed 25 generated by the button") << 25 << true << 2 << true;
}

void TestPropertyPanel::terrainEditsRefreshAGeneratedPicture()
{
    QFETCH(int, seed);
    QFETCH(bool, pressGenerate);
    QFETCH(int, tag);
    QFETCH(bool, refreshes);
    // A 4×4 green picture is saved as the classic map file, so a seed-25 document has a classic
    // picture to show.
    QImage classic(4, 4, QImage::Format_ARGB32);
    classic.fill(QColor(10, 120, 30));
    QDir().mkpath(QStringLiteral("kvdata"));
    QVERIFY(classic.save(ClassicMapFileName));
    // Sand and rock colours are given so the generated picture depends on more than the seed.
    // Grass is left out, so the grass edit in the colour rows is new.
    OpenOn("{\"random_seed\" : " + QByteArray::number(seed)
           + ", \"color_sand\" : 0xFFE3C587, \"color_rock\" : 0xFF7A746C}");
    Select(QStringLiteral("Térkép"));
    if (pressGenerate)
        QTest::mouseClick(Editor(6), Qt::LeftButton);
    const QImage before = MapImageOf(Window());

    // Tag 1 moves the seed by 3, for example 26 to 29. Otherwise grass is set to 0xFF3366CC and
    // ColorChanged is emitted by hand.
    if (tag == 1) {
        static_cast<TKVFloatSpinEdit *>(Editor(1))->SetValue(seed + 3);
    } else {
        auto *grass = static_cast<TKVColorButton *>(Editor(2));
        grass->SetColorValue(0xFF3366CC);
        Q_EMIT grass->ColorChanged();
    }
    // Typing goes on undisturbed: the picture follows once the edits pause.
    QCOMPARE(MapImageOf(Window()), before);
    if (refreshes) {
        QImage expected;
        // The expected picture is generated from the document after the edit, with noise seeded by
        // the new seed (29 for seed 26 plus 3) or by the unchanged one.
        GenerateTerrain(expected, TPerlinNoise(tag == 1 ? seed + 3 : seed), RootOf(Window()));
        QTRY_COMPARE(MapImageOf(Window()), expected);
    } else {
        // Waits the preview's Delay count plus 700 and then checks that the classic picture is
        // still shown.
        QTest::qWait(int(TTerrainPreview::Delay.count()) + 700);
        QCOMPARE(MapImageOf(Window()), before);
    }
}

// An empty `opened` means a "Rossz cím" box and no browser call. Otherwise it is the one address
// the browser must be given.
void TestPropertyPanel::modWebsite_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: "Rossz cím"
    QTest::newRow("empty") << QString() << QString();
    // Surrounding spaces and tabs are trimmed before the address is opened.
    QTest::newRow("spaces around") << QStringLiteral("  https://example.org/mod \t")
                                   << QStringLiteral("https://example.org/mod");
    QTest::newRow("without a scheme") << QStringLiteral("www.example.org") << QStringLiteral("http://www.example.org");
    QTest::newRow("host with a port") << QStringLiteral("example.org:8080/x")
                                      << QStringLiteral("http://example.org:8080/x");
    // Local files, Windows program paths and other schemes such as javascript: are refused with
    // the box.
    QTest::newRow("a local file") << QStringLiteral("file:///usr/bin/xterm") << QString();
    QTest::newRow("a program path") << QStringLiteral("C:\\Windows\\system32\\calc.exe") << QString();
    QTest::newRow("another scheme") << QStringLiteral("javascript:alert(1)") << QString();
}

void TestPropertyPanel::modWebsite()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    Select(QStringLiteral("Játék"));
    auto *website = static_cast<QLineEdit *>(Editor(3));
    // setText changes the box without typing. The button (tag 4) then takes the address from the
    // box.
    website->setText(address);
    // Answers at most one message box with OK, and records every box that appears.
    DialogAnswerer answerer({QStringLiteral("OK")});
    QTest::mouseClick(Editor(4), Qt::LeftButton);
    if (opened.isEmpty()) {
        QCOMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Rossz cím"));
        QVERIFY(m_browser->Opened.isEmpty());
    } else {
        QVERIFY(answerer.Boxes().isEmpty());
        QCOMPARE(m_browser->Opened, QList<QUrl>{QUrl(opened)});
    }
}

// Each row opens a document where a number field holds a string. Selecting its node must report
// "Invalid type cast" the given number of times, disable the field, and leave the stored string,
// while a later row keeps working.
void TestPropertyPanel::wrongTypedNumberShowsNoNumber_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("laterTag"); // a row below it, which still shows its value
    QTest::addColumn<QString>("laterPath");

    QTest::newRow("spawn height") << QByteArray("{\"spawn_height\" : \"high\", \"spawn_radius\" : 40}")
                                  << QStringLiteral("Épületek") << 1 << 1
                                  << QStringLiteral("A fájlban nem szám áll: „high”") << QStringLiteral("spawn_height")
                                  << QByteArray("\"high\"") << 105 << QStringLiteral("spawn_radius");
    // The map reads the radius too: the selection tells of it once.
    QTest::newRow("modifier radius") << QByteArray(
        "{\"terrain_modifiers\" : [{\"name\" : \"D\", \"radius\" : \"wide\", \"x\" : 4}]}")
                                     << QStringLiteral("Talajmódosítók/0") << 105 << 1
                                     << QStringLiteral("A fájlban nem szám áll: „wide”")
                                     << QStringLiteral("terrain_modifiers/0/radius") << QByteArray("\"wide\"") << 100
                                     << QStringLiteral("terrain_modifiers/0/x");
}

void TestPropertyPanel::wrongTypedNumberShowsNoNumber()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, node);
    QFETCH(int, tag);
    QFETCH(int, errors);
    QFETCH(QString, hint);
    QFETCH(QString, path);
    QFETCH(QByteArray, stored);
    QFETCH(int, laterTag);
    QFETCH(QString, laterPath);
    OpenOn(document);
    {
        // One OK per expected box. The count is checked with QTRY because a box may appear after
        // the selection returns.
        DialogAnswerer answerer(QStringList(errors, QStringLiteral("OK")));
        Select(node);
        QTRY_COMPARE(answerer.Boxes().size(), errors);
        for (const DialogAnswerer::Seen &box : answerer.Boxes())
            QCOMPARE(box.Text, QStringLiteral("Invalid type cast"));
    }
    // The failed box shows no text, is disabled, and gives a tooltip quoting the string found in
    // the file.
    auto *box = static_cast<TKVFloatSpinEdit *>(Editor(tag));
    QCOMPARE(box->text(), QString());
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->toolTip(), hint);

    // The failure left the panel taking input: the rows below read, and
    // typing there writes only that row and tells nothing again.
    auto *later = static_cast<TKVFloatSpinEdit *>(Editor(laterTag));
    QVERIFY(later->isEnabled());
    // The later row shows its real value, 40 or 4, not 0, so reading went on past the failure.
    QVERIFY(later->Value() != 0);
    // An answerer with no answers: any box that appears during the typing below would be recorded.
    DialogAnswerer quiet({});
    later->setFocus();
    later->selectAll();
    QTest::keyClicks(later, QStringLiteral("6"));
    // Tab leaves the box after "6" is typed over the selection.
    QTest::keyClick(later, Qt::Key_Tab);
    NamedAction(Window(), "KVASave")->trigger();
    QVERIFY(quiet.Boxes().isEmpty());
    // The string stays in the saved file unchanged, the later value is written as 6, and the
    // failed box stays disabled.
    QCOMPARE(SavedValue(path), stored);
    QCOMPARE(SavedValue(laterPath), QByteArray("6"));
    QVERIFY(!box->isEnabled());
}

// Each row types text into a text box and gives the saved value expected at a path. Properties
// become a word array, so extra spaces vanish from the saved value but not from the box. Names,
// addresses and hats keep the text exactly.
void TestPropertyPanel::typingKeepsTextAndCaret_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("saved");
    const QString building = QStringLiteral("Épületek/0");
    QTest::newRow("words") << building << 201 << QStringLiteral("shop  vip") << QStringLiteral("buildings/Ház/special")
                           << CrLfLines({"[", "\t\"shop\",", "\t\"vip\"", "]"});
    // Leading, inner and trailing runs of spaces all drop out of the saved array, giving just
    // "vip" and "extra".
    QTest::newRow("words after spaces") << building << 201 << QStringLiteral("  vip   extra ")
                                        << QStringLiteral("buildings/Ház/special")
                                        << CrLfLines({"[", "\t\"vip\",", "\t\"extra\"", "]"});
    // The new name keeps its double space and becomes the building's key, which the path to its
    // position's x (9) uses.
    QTest::newRow("building name") << QStringLiteral("Épületek/1") << 200 << QStringLiteral("Kovács  műhely")
                                   << QStringLiteral("buildings/Kovács  műhely/position/0/x") << QByteArray("9");
    // Slashes are saved escaped as "\/" while the accented letter and the space are kept.
    QTest::newRow("web address") << QStringLiteral("Játék") << 3 << QStringLiteral("http://példa.hu/a b")
                                 << QStringLiteral("modwebsite") << QByteArray("\"http:\\/\\/példa.hu\\/a b\"");
    QTest::newRow("hat") << QStringLiteral("Fejfedők/0") << 200 << QStringLiteral("piros  sapka")
                         << QStringLiteral("hats/0") << QByteArray("\"piros  sapka\"");
}

void TestPropertyPanel::typingKeepsTextAndCaret()
{
    QFETCH(QString, node);
    QFETCH(int, tag);
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QFETCH(QByteArray, saved);
    Select(node);
    auto *edit = qobject_cast<QLineEdit *>(Editor(tag));
    QVERIFY(edit);
    edit->setFocus();
    // Ctrl+A selects the whole text so the first typed character replaces it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Counts panel refreshes and document field changes for each keystroke separately.
    QSignalSpy refreshes(PanelOf(Window()), &TKVPropertyPanel::Refreshed);
    QSignalSpy changes(&DocumentOf(Window()), &TKVDocument::FieldChanged);
    QString shown;
    for (const QChar c : typed) {
        refreshes.clear();
        changes.clear();
        Type(edit, QString(c));
        shown += c;
        // Text and caret must match exactly what was typed, so no refresh resets the box. For
        // example, the second space in "shop  vip" changes no array item, gives no change and no
        // refresh, and the box still shows both spaces.
        QCOMPARE(edit->text(), shown);
        QCOMPARE(edit->cursorPosition(), shown.size());
        // A key that changes the value is one change and one refresh.
        QVERIFY(changes.size() <= 1);
        QCOMPARE(refreshes.size(), changes.size());
    }
    // Ctrl+S is sent to the text box and must reach the window's save.
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(SavedValue(path), saved);
    QCOMPARE(edit->text(), typed);
}

// A Ctrl+right click on the map adds a position to the selected building. The panel must refresh
// once and show the new position. Ctrl+Z must undo it, again with one refresh.
void TestPropertyPanel::mapEditRefreshesThePanelOnce()
{
    MapOf(Window())->SetViewCenter(0, 12.5);
    MapOf(Window())->SetViewCenter(1, -3.25);
    Select(QStringLiteral("Épületek/0"));
    TKVMapControl *map = MapOf(Window());
    QSignalSpy refreshes(PanelOf(Window()), &TKVPropertyPanel::Refreshed);
    const QPoint centre = map->rect().center();
    // The view centre set above fixes where the map's centre lies in world coordinates when the
    // click lands there.
    QTest::mousePress(map, Qt::RightButton, Qt::ControlModifier, centre);
    QTest::mouseRelease(map, Qt::RightButton, Qt::ControlModifier, centre);
    QCOMPARE(refreshes.size(), 1);
    // That one refresh came with the new position selected.
    const auto *positions =
        GetArr(GetObj(GetObj(RootOf(Window()), "buildings", false), "Ház", false), "position", false);
    // Sample's Ház has two positions, so the click makes three.
    QCOMPARE(positions->Count(), 3);
    QCOMPARE(EditorValue(Editor(106)), QStringLiteral("0..2@2"));
    // The X box shows x of position 2 as read back from the document, in EditorValue's number
    // form.
    QCOMPARE(EditorValue(Editor(100)), QString::number(GetNum(const_cast<TJSONArray *>(positions)->ItemAt(2), "x", 0)));

    refreshes.clear();
    // Ctrl+Z goes to the window. After the undo, the slider is back to 0..1 with the first
    // position (x = 1) shown.
    QTest::keyClick(&Window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(EditorValue(Editor(106)), QStringLiteral("0..1@0"));
    QCOMPARE(EditorValue(Editor(100)), QStringLiteral("1"));
}

// Each row types a value beyond the box's range. The box must show it marked, with a tooltip
// giving the range, and leave the document unchanged. Leaving the box must report the rejected
// value in the status bar.
void TestPropertyPanel::typedNumberBeyondTheRangeStaysMarked_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("told");
    // The range texts use the minus sign "−" and the "…" character. The status message shows typed
    // -123456 with that minus sign too.
    QTest::newRow("number box") << QStringLiteral("Járművek/0/1") << 2
                                << QStringLiteral("vehicle/Kocsi/suspension/strength") << QStringLiteral("20000")
                                << QStringLiteral("Megengedett: −9999 … 9999")
                                << QStringLiteral("A 20000 kívül esik a megengedett tartományon (−9999 … 9999); "
                                                  "a mező nem változott.");
    QTest::newRow("whole-number box") << QStringLiteral("Térkép") << 1 << QStringLiteral("random_seed")
                                      << QStringLiteral("-123456") << QStringLiteral("Megengedett: −99999 … 99999")
                                      << QStringLiteral("A −123456 kívül esik a megengedett tartományon "
                                                        "(−99999 … 99999); a mező nem változott.");
    QTest::newRow("angle box") << QStringLiteral("Kamerák/0") << 103 << QStringLiteral("menubackgrounds/0/angleH")
                               << QStringLiteral("-3.15") << QStringLiteral("Megengedett: −3.142 … 3.142")
                               << QStringLiteral("A −3.15 kívül esik a megengedett tartományon (−3.142 … 3.142); "
                                                 "a mező nem változott.");
}

// The typing passes values within the range on its way (2, 20, 2000 before
// 20000): none of them is left in the document, which holds the value from
// before the typing while the box is red, and so has nothing to save.
void TestPropertyPanel::typedNumberBeyondTheRangeStaysMarked()
{
    QFETCH(QString, node);
    QFETCH(int, tag);
    QFETCH(QString, path);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    QFETCH(QString, told);
    Select(node);
    auto *box = static_cast<TKVFloatSpinEdit *>(Editor(tag));
    // The box's border, as the user sees it.
    const auto markedRed = [box] {
        const QImage shown = box->grab().toImage();
        return shown.pixelColor(0, shown.height() / 2) == QColor(Qt::red);
    };
    // The save before typing writes the document, so `before` is the value as saved, not a file
    // left by another test.
    NamedAction(Window(), "KVASave")->trigger();
    const QByteArray before = SavedValue(path);
    const QString shown = box->text();
    box->setFocus();
    box->selectAll();
    for (const QChar c : typed)
        Type(box, QString(c));
    QCOMPARE(box->text(), typed);
    QVERIFY(markedRed());
    QCOMPARE(box->toolTip(), hint);
    // No trailing '*' in the title means the document was not marked as changed by the typing.
    QVERIFY(!Window().windowTitle().endsWith(QLatin1Char('*')));
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(path), before);

    // Leaving the box shows the document's value again, and says why.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QCOMPARE(box->text(), shown);
    QVERIFY(!markedRed());
    QCOMPARE(box->toolTip(), QString());
    QCOMPARE(Window().statusBar()->currentMessage(), told);
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(path), before);
    QVERIFY(!Window().windowTitle().endsWith(QLatin1Char('*')));
}

// Each row opens a document where an item has no position list at all.
void TestPropertyPanel::emptyPositionListRecoversWithAdd_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("saved"); // the new position's x in the saved file
    QTest::newRow("building") << QByteArray("{\"buildings\" : {\"Üres\" : {}}}") << QStringLiteral("Épületek/0")
                              << QStringLiteral("buildings/Üres/position/0/x");
    QTest::newRow("a vehicle's wheels") << QByteArray("{\"vehicle\" : {\"W\" : {\"wheels\" : {}}}}")
                                        << QStringLiteral("Járművek/0/0")
                                        << QStringLiteral("vehicle/W/wheels/position/0/x");
}

// An item without positions is shown, its position's rows empty and
// closed, until + adds the first.
void TestPropertyPanel::emptyPositionListRecoversWithAdd()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, path);
    QFETCH(QString, saved);
    OpenOn(document);
    {
        // Selecting an item without positions must raise no message box.
        DialogAnswerer answerer({});
        Select(path);
        QCOMPARE(answerer.Boxes().size(), 0);
    }
    // All three coordinate boxes are disabled and empty while there is no position to show.
    for (const int coordinate : {100, 101, 102}) {
        QVERIFY(!Editor(coordinate)->isEnabled());
        QCOMPARE(static_cast<TKVFloatSpinEdit *>(Editor(coordinate))->text(), QString());
    }
    // + creates the first position, so the slider spans 0..0 and the boxes take input again.
    QTest::mouseClick(Editor(108), Qt::LeftButton);
    QCOMPARE(EditorValue(Editor(106)), QStringLiteral("0..0@0"));
    QVERIFY(Editor(100)->isEnabled());
    static_cast<TKVFloatSpinEdit *>(Editor(100))->SetValue(5);
    NamedAction(Window(), "KVASave")->trigger();
    QCOMPARE(SavedValue(saved), QByteArray("5"));
}

// color_grass holds a string. The swatch shows 0, and setting a colour raises one "Failed to set
// color" box while the string stays in the document.
void TestPropertyPanel::colorOnAStringFails()
{
    OpenOn("{\"color_grass\" : \"green\"}");
    Select(QStringLiteral("Térkép"));
    auto *swatch = static_cast<TKVColorButton *>(Editor(2));
    QCOMPARE(swatch->ColorValue(), 0u);
    DialogAnswerer answerer({QStringLiteral("OK")});
    // SetColorValue with a hand-emitted ColorChanged, as in writeBack, triggers the write that
    // fails.
    swatch->SetColorValue(0xFF00FF00);
    Q_EMIT swatch->ColorChanged();
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("Failed to set color"));
    // The live document, not a saved file, still holds "green".
    QCOMPARE(GetStr(RootOf(Window()), "color_grass", {}), std::string("green"));
}

// Creates the application object and runs every private slot in declaration order, each
// data-driven one once per row.
QTEST_MAIN(TestPropertyPanel)
#include "tst_propertypanel.moc"
