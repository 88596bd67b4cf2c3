// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/kvmapcontrol.h"

class QTreeWidget;
class TJSONObject;
class TKVPropertyPanel;
class TPanelHost;

// A click on the map: the left button selects the item under the pointer,
// the right button edits the selected item through the property panel's
// editors, as if the user had typed the values.
void MapControlClick(const TMapMouseEvent &event, TKVMapControl &map, TPanelHost &host, TKVPropertyPanel &panel,
                     QTreeWidget &tree);

// What the pointer is over: the status line's text (world x and z with '.'
// decimals, then the caption) and the caption of the item within the click
// radius, as the tree shows it, for the tooltip.
struct TMapPointerInfo
{
    QString Status;
    QString Caption;
};

TMapPointerInfo MapPointerInfo(TJSONObject *document, TWorldPoint point, QTreeWidget &tree);
