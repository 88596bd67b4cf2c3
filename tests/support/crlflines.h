// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>

#include <initializer_list>

// The writer's lines joined with CR LF, no line end after the last.
inline QByteArray CrLfLines(std::initializer_list<const char *> lines)
{
    QByteArrayList parts;
    for (const char *line : lines)
        parts.append(line);
    return parts.join("\r\n");
}
