// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>

#include <memory>

// Which copy of the editor this is among the user's running ones: 0 for the
// first, 1 for one started while it runs, and so on. A number is held while
// its object lives; one left by a copy that ended frees itself.
class TCopyNumber
{
public:
    static constexpr int Count = 10;

    TCopyNumber();
    // Count when all the numbers are taken.
    int Number() const { return m_number; }

private:
    std::unique_ptr<QLockFile> m_lock;
    int m_number = Count;
};
