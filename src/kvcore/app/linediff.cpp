// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/linediff.h"

#include <algorithm>

// Marks each line of after that survives unchanged from before in a shortest edit script. If more
// than maxEdits edits are needed, only the common head and tail are marked.
std::vector<bool> KeptLines(const QStringList &before, const QStringList &after, int maxEdits)
{
    std::vector<bool> kept(static_cast<size_t>(after.size()), false);
    // An edit touches few lines: the common head and tail need no search.
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        kept[static_cast<size_t>(head++)] = true;
    qsizetype tail = 0;
    // The tail is bounded by what the head left, so the two never claim the same line. For
    // example, before "a b a" and after "a a" give a head of 1 and a tail of 1.
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        kept[static_cast<size_t>(after.size() - 1 - tail)] = true;
        ++tail;
    }

    const int n = static_cast<int>(before.size() - head - tail);
    const int m = static_cast<int>(after.size() - head - tail);
    const auto same = [&](int x, int y) { return before[head + x] == after[head + y]; };
    // n + m edits always suffice (delete all, insert all), so that sum caps the limit.
    const int limit = std::min(n + m, maxEdits);
    // v[offset + k]: the furthest x reached on diagonal k = x - y; trace[d]
    // keeps diagonals -d..d after d edits, for walking back.
    const int offset = limit + 1;
    std::vector<int> v(static_cast<size_t>(2 * offset + 1), 0);
    std::vector<std::vector<int>> trace;
    const auto reachEnd = [&](int d) {
        for (int k = -d; k <= d; k += 2) {
            // Coming from diagonal k+1 keeps x and inserts a line of after; coming from k-1 adds 1
            // to x and deletes a line of before. The neighbour that reached further is taken.
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                   : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m)
                return true;
        }
        return false;
    };
    int edits = 0;
    while (!reachEnd(edits)) {
        // Snapshots diagonals -edits..edits before the next round overwrites v, so the walk back
        // can read them.
        trace.emplace_back(v.begin() + offset - edits, v.begin() + offset + edits + 1);
        // Past the limit, only the head and tail stay marked.
        if (++edits > limit)
            return kept;
    }

    const auto keep = [&](int y) { kept[static_cast<size_t>(head + y)] = true; };
    int x = n;
    int y = m;
    for (int d = edits; d > 0; --d) {
        const std::vector<int> &previous = trace[static_cast<size_t>(d - 1)];
        const auto at = [&](int k) { return previous[static_cast<size_t>(k + d - 1)]; };
        const int k = x - y;
        // Repeats the choice reachEnd made at step d to find the diagonal this step came from.
        const int previousK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const int previousX = at(previousK);
        const int previousY = previousX - previousK;
        // The diagonal run back to the point just after this step's edit is made of equal lines,
        // each marking its line of after.
        for (; x > previousX && y > previousY; --x)
            keep(--y);
        x = previousX;
        y = previousY;
    }
    // Marks the run before the first edit, or the whole middle when no edit was needed.
    for (; x > 0 && y > 0; --x)
        keep(--y);
    return kept;
}
