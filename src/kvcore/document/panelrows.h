// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemfields.h"
#include "kvcore/document/itemkinds.h"

#include <numbers>
#include <optional>
#include <span>

// What a row of the property panel holds below its caption.
enum class TRowEditor {
    Gap,      // only moves the next row down
    Text,     // a text box
    Words,    // a text box showing a list of words joined by spaces
    Number,   // a number box
    Angle,    // a number box for radians
    Integer,  // a whole-number box
    Slider,   // the position slider
    CheckBox, // no caption row; the caption is the check box's own
    Color,    // a colour swatch
    Button,   // no caption row; the caption is the button's text
};

// What a number editor can show: a value outside is shown at the nearer end.
struct TEditorRange
{
    double Min;
    double Max;
    double Step;
};

// The range of the number editors; none for the other kinds.
constexpr std::optional<TEditorRange> EditorRange(TRowEditor editor)
{
    switch (editor) {
    case TRowEditor::Number:
        return TEditorRange{-9999, 9999, 1};
    case TRowEditor::Angle:
        return TEditorRange{-std::numbers::pi, std::numbers::pi, 0.1};
    case TRowEditor::Integer:
        return TEditorRange{-99999, 99999, 1};
    default:
        return std::nullopt;
    }
}

// What a button of the panel does when clicked.
enum class TPanelAction {
    None,
    AddPosition,     // a position at the map's centre, after the current one
    RemovePosition,  // the current position
    GenerateTerrain, // a new terrain picture for the seed and colours
    OpenWebsite,     // the mod's web page in the browser
};

// One row: a caption with its icon, then the editor with its tag and the
// document field behind it. Filling and writing back both read this.
struct TPanelRow
{
    TRowEditor Editor;
    const char *Caption = "";
    int Icon = -1;
    int Tag = 0;
    TFieldRef Field;
    int Gap = 0;
    // The tooltip of a button without text.
    const char *Hint = "";
    TPanelAction Action = TPanelAction::None;
};

// The rows of a kind, top to bottom; empty for kinds without fields.
std::span<const TPanelRow> PanelRows(TItemKind kind);

// The row of a kind that carries this tag, or nullptr.
const TPanelRow *PanelRow(TItemKind kind, int tag);

// Tags that mean the same in every kind.
namespace PanelTags {
constexpr int X = 100;
constexpr int Y = 101;
constexpr int Z = 102;
constexpr int AngleH = 103;
constexpr int AngleV = 104;
constexpr int Radius = 105;
constexpr int PositionSlider = 106;
constexpr int VisibleRange = 107;
constexpr int AddPosition = 108;
constexpr int RemovePosition = 109;
constexpr int Name = 200;
} // namespace PanelTags
