// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemfields.h"
#include "kvcore/document/panelrows.h"

// Reads the row's field as the property panel does when it shows it; false
// for a row that shows no field.
inline bool ReadAsThePanelDoes(const TPanelRow &row, const TFieldContext &context)
{
    switch (row.Editor) {
    case TRowEditor::Text:
        ReadText(row.Field, context);
        return true;
    case TRowEditor::Words:
        ReadWords(row.Field, context);
        return true;
    case TRowEditor::Number:
    case TRowEditor::Angle:
    case TRowEditor::Integer:
        ReadNumber(row.Field, context);
        return true;
    case TRowEditor::CheckBox:
        ReadBool(row.Field, context);
        return true;
    case TRowEditor::Color:
        ReadColor(row.Field, context);
        return true;
    case TRowEditor::Slider:
        PositionCount(context);
        return true;
    default:
        return false;
    }
}
