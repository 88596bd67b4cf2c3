// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvgui/common/kvtreenodes.h"

class QTreeWidget;

// The tree node of that kind standing for that value (nullptr: a fixed or
// section node). An item that the tree lacks, as when building it stopped on
// a wrong-typed entry, gives its section node; nullptr when there is neither.
TTreeNodeJSON *FindingNode(const QTreeWidget &tree, TItemKind kind, const TJSONStreamClass *item);
