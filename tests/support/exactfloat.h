// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>

// QCOMPARE forgives the last bits of floating-point values; comparing these
// texts does not, and a failure shows the values bit for bit.
inline QString Exact(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return QString::fromLatin1(text);
}
