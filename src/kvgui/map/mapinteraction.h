// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/kvmapcontrol.h"

class QTreeWidget;
class TKVPropertyPanel;
class TPanelHost;

// A click on the map: the left button selects the item under the pointer,
// the right button edits the selected item through the property panel's
// editors, as if the user had typed the values.
void MapControlClick(const TMapMouseEvent &event, TKVMapControl &map, TPanelHost &host, TKVPropertyPanel &panel,
                     QTreeWidget &tree);
