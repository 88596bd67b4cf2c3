// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/mapclickrules.h"

#include <QTest>

// Registering these types with the meta-type system lets the data table below hold them; the
// optional kind needs its own declaration because the "selected" column stores
// std::optional<TItemKind>, not a bare TItemKind.
Q_DECLARE_METATYPE(TItemKind)
Q_DECLARE_METATYPE(std::optional<TItemKind>)
Q_DECLARE_METATYPE(TMapClickAction)

class TestMapClickRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void action_data();
    void action();
};

// Each row is one released click: the selected item's kind or none, the released button, the
// keyboard modifiers, the buttons still down, and the action MapClickAction must return. Left
// clicks select in every row; right clicks pick an action from the kind and at most one of Ctrl or
// Shift; every other combination expects None.
void TestMapClickRules::action_data()
{
    QTest::addColumn<std::optional<TItemKind>>("selected");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<Qt::MouseButtons>("held"); // still down after the release
    QTest::addColumn<TMapClickAction>("action");

    using K = TItemKind;
    using A = TMapClickAction;
    // An empty optional stands for a click with nothing selected.
    const std::optional<TItemKind> nothing;
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const Qt::MouseButtons free = Qt::NoButton;
    // Streams the values in the order of the addColumn calls above; another order would make
    // QFETCH read the wrong column.
    const auto row = [](const char *name, std::optional<TItemKind> selected, Qt::MouseButton button,
                        Qt::KeyboardModifiers keys, Qt::MouseButtons held, TMapClickAction action) {
        QTest::newRow(name) << selected << button << keys << held << action;
    };

    // Left always selects: with no selection, with Ctrl and Shift both down, and with the right
    // button still held.
    row("left selects", nothing, Qt::LeftButton, none, free, A::Select);
    row("left with Ctrl and Shift selects", K::Vehicle, Qt::LeftButton, ctrl | shift, free, A::Select);
    row("left with the right held selects", K::Building, Qt::LeftButton, none, Qt::RightButton, A::Select);

    // A plain right click moves any of the four kinds that have a position.
    row("modifier: move", K::TerrainM, Qt::RightButton, none, free, A::Move);
    row("camera: move", K::MenuCamera, Qt::RightButton, none, free, A::Move);
    row("building: move", K::Building, Qt::RightButton, none, free, A::Move);
    row("teleport: move", K::Teleport, Qt::RightButton, none, free, A::Move);
    // Ctrl gives each kind its own action, while Shift has one only for a building.
    row("modifier, Ctrl: radius", K::TerrainM, Qt::RightButton, ctrl, free, A::SetRadius);
    row("teleport, Ctrl: visible range", K::Teleport, Qt::RightButton, ctrl, free, A::SetVisibleRange);
    row("camera, Ctrl: turn", K::MenuCamera, Qt::RightButton, ctrl, free, A::TurnCamera);
    row("building, Ctrl: add a position", K::Building, Qt::RightButton, ctrl, free, A::AddPosition);
    row("building, Shift: remove the position", K::Building, Qt::RightButton, shift, free, A::RemovePosition);
    // KeypadModifier is ignored, so Ctrl plus keypad expects the same SetRadius as Ctrl alone.
    row("keypad keys do not count", K::TerrainM, Qt::RightButton, ctrl | Qt::KeypadModifier, free, A::SetRadius);

    // Right clicks that expect None: nothing selected, kinds without a right-click action, Shift
    // off a building, Ctrl with Shift, Alt or Meta.
    row("right, nothing selected", nothing, Qt::RightButton, none, free, A::None);
    row("right, vehicle", K::Vehicle, Qt::RightButton, none, free, A::None);
    row("right, the buildings' section", K::BuildingsRoot, Qt::RightButton, none, free, A::None);
    row("modifier, Shift", K::TerrainM, Qt::RightButton, shift, free, A::None);
    row("camera, Shift", K::MenuCamera, Qt::RightButton, shift, free, A::None);
    row("building, Ctrl and Shift", K::Building, Qt::RightButton, ctrl | shift, free, A::None);
    row("teleport, Alt", K::Teleport, Qt::RightButton, Qt::AltModifier, free, A::None);
    row("modifier, Meta", K::TerrainM, Qt::RightButton, Qt::MetaModifier, free, A::None);
    // A left button still down cancels the right click's action, with or without Ctrl.
    row("modifier, left held", K::TerrainM, Qt::RightButton, none, Qt::LeftButton, A::None);
    row("building, Ctrl, left held", K::Building, Qt::RightButton, ctrl, Qt::LeftButton, A::None);
    // Only the right button leads to the kind-specific actions, whatever the modifiers.
    row("middle button", K::TerrainM, Qt::MiddleButton, none, free, A::None);
    row("back button on a building", K::Building, Qt::BackButton, ctrl, free, A::None);
}

void TestMapClickRules::action()
{
    QFETCH(std::optional<TItemKind>, selected);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(Qt::MouseButtons, held);
    QFETCH(TMapClickAction, action);
    // The keys and the still-held buttons reach MapClickAction only together, through one
    // ClickModifiers value.
    QCOMPARE(MapClickAction(selected, button, ClickModifiers(keys, held)), action);
}

QTEST_GUILESS_MAIN(TestMapClickRules)
#include "tst_mapclickrules.moc"
