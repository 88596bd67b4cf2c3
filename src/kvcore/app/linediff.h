// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <vector>

// For every line of the new text, whether it is kept unchanged from the old
// one: the lines of a shortest edit script's common part (Myers' greedy
// algorithm). The work grows with the number of differing lines, so beyond
// maxEdits of them the differing stretch is taken as changed whole.
std::vector<bool> KeptLines(const QStringList &before, const QStringList &after, int maxEdits = 1000);
