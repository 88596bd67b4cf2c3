// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemkinds.h"
#include "kvcore/json/jsonvalues.h"

#include <string>
#include <vector>

enum class TCheckSeverity {
    Error,   // the editor fails on the item
    Warning, // the editor shows the item, but not this value as it is
};

// Something in the document that the editor cannot show or edit as it is.
struct TCheckFinding
{
    TCheckSeverity Severity;
    // The item as the tree shows it, then the field: "Épületek › Őrtorony › zone".
    std::string Place;
    std::string Message;
    // The tree node the finding belongs to: its kind and the value behind it
    // (nullptr for fixed and section nodes, and for sub-items the file lacks).
    TItemKind Kind;
    const TJSONStreamClass *Item = nullptr;
    // The value in the file that the finding names: the field's own or, where
    // the file lacks it, the nearest value that holds it. Never nullptr.
    const TJSONStreamClass *Value = nullptr;
};

// "hiba" or "figyelmeztetés".
const char *SeverityText(TCheckSeverity severity);

// Every field that the tree and the property panel read, checked the way they
// read it, in the tree's order. The document is only read: nothing that the
// editor would create when missing is created.
std::vector<TCheckFinding> CheckDocument(const TJSONObject &root);
