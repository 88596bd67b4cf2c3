// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/mapclickrules.h"

namespace {

using K = TItemKind;
using M = TClickModifiers;
using A = TMapClickAction;
// An empty optional in a rule acts as a wildcard, both in MapClickAction and in Overlap.
constexpr std::optional<TItemKind> AnyKind = std::nullopt; // or nothing selected
constexpr std::optional<TClickModifiers> AnyModifiers = std::nullopt;

// A click meets a row when every set field equals the click's value; an empty field accepts any
// value.
struct TMapClickRule
{
    std::optional<TItemKind> Kind;
    Qt::MouseButton Button;
    std::optional<TClickModifiers> Modifiers;
    TMapClickAction Action;
};

// clang-format off
constexpr TMapClickRule Rules[] = {
    // selected kind,  button,          modifiers,      action
    {AnyKind,          Qt::LeftButton,  AnyModifiers,   A::Select},
    {K::TerrainM,      Qt::RightButton, M::CtrlAlone,   A::SetRadius},
    {K::Teleport,      Qt::RightButton, M::CtrlAlone,   A::SetVisibleRange},
    {K::MenuCamera,    Qt::RightButton, M::CtrlAlone,   A::TurnCamera},
    {K::TerrainM,      Qt::RightButton, M::None,        A::Move},
    {K::Building,      Qt::RightButton, M::None,        A::Move},
    {K::MenuCamera,    Qt::RightButton, M::None,        A::Move},
    {K::Teleport,      Qt::RightButton, M::None,        A::Move},
    {K::Building,      Qt::RightButton, M::CtrlAlone,   A::AddPosition},
    {K::Building,      Qt::RightButton, M::ShiftAlone,  A::RemovePosition},
};
// clang-format on

template<class T>
constexpr bool Overlap(const std::optional<T> &a, const std::optional<T> &b)
{
    // One click can meet both fields when either is a wildcard or both hold the same value. For
    // example, AnyKind and K::Building overlap.
    return !a || !b || *a == *b;
}

// A click carries out every rule that holds: the table is read as a choice
// of one only because no click can meet two rows.
constexpr bool NoTwoRulesMeet()
{
    // Every pair of rows is checked once, at compile time, so a new row that one click could meet
    // along with another fails the build.
    for (std::size_t i = 0; i < std::size(Rules); ++i) {
        for (std::size_t j = i + 1; j < std::size(Rules); ++j) {
            if (Overlap(Rules[i].Kind, Rules[j].Kind) && Rules[i].Button == Rules[j].Button
                && Overlap(Rules[i].Modifiers, Rules[j].Modifiers))
                return false;
        }
    }
    return true;
}
static_assert(NoTwoRulesMeet(), "one action per click");

} // namespace

TClickModifiers ClickModifiers(Qt::KeyboardModifiers keys, Qt::MouseButtons held)
{
    // Only Shift, Ctrl, Alt and Meta count. Other bits, such as the keypad flag, are masked off.
    const Qt::KeyboardModifiers pressed =
        keys & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Another mouse button still held makes the click Other before the keys are looked at. Only
    // the left-button Select row, which takes any modifiers, still matches then.
    if (held != Qt::NoButton)
        return TClickModifiers::Other;
    if (pressed == Qt::NoModifier)
        return TClickModifiers::None;
    if (pressed == Qt::ControlModifier)
        return TClickModifiers::CtrlAlone;
    if (pressed == Qt::ShiftModifier)
        return TClickModifiers::ShiftAlone;
    // Two keys together, or Alt or Meta alone, give Other: Ctrl+Shift is neither CtrlAlone nor
    // ShiftAlone.
    return TClickModifiers::Other;
}

TMapClickAction MapClickAction(std::optional<TItemKind> selected, Qt::MouseButton button, TClickModifiers modifiers)
{
    // The first matching row is returned. By the static_assert at most one row can match, so the
    // order of the table does not change the result.
    for (const TMapClickRule &rule : Rules) {
        if ((!rule.Kind || rule.Kind == selected) && rule.Button == button
            && (!rule.Modifiers || rule.Modifiers == modifiers))
            return rule.Action;
    }
    // A right click with nothing selected matches no row, for example.
    return TMapClickAction::None;
}
