// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/app/copynumber.h"
#include "kvcore/map/maplayers.h"

#include <QPoint>

#include <functional>

class QMainWindow;
class QSplitter;
class TKVItemTree;
class TKVMapControl;

// The main window's layout as the user left it: the window's place, the
// splitter, the map's view and its shown kinds, the tree's open sections and
// selection. Kept in the user's settings between runs.
class TKVWindowLayout
{
public:
    // showLayers: puts the shown kinds into the map and the menu that ticks them.
    TKVWindowLayout(QMainWindow &window, QSplitter &splitter, TKVMapControl &map, TKVItemTree &tree,
                    std::function<void(const TMapLayers &)> showLayers);

    void Save() const;
    // What was saved, where it still fits the screen, the document and the
    // views' limits; anything else as a first start has it. A second copy of
    // the editor stands below and right of the first.
    void Restore();
    // Everything as the first start has it.
    void SetDefault();
    // The window is on the screen, with the frame the system gave it: a
    // restored place is brought within the screen once more, frame and all.
    void Shown();

private:
    void SetDefaultSizes();
    // Moved by the offset, then into the screen.
    void PlaceOnScreen(QPoint offset);
    // How far this copy of the editor stands from the first.
    QPoint CopyPlace() const;

    QMainWindow &m_window;
    QSplitter &m_splitter;
    TKVMapControl &m_map;
    TKVItemTree &m_tree;
    std::function<void(const TMapLayers &)> m_showLayers;
    TCopyNumber m_copy;
    bool m_restoredPlace = false;
};
