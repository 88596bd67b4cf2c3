// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

class QFile;

// Which file an open file is, whatever its name: another file renamed into
// its place has another identity, even with the same name, size and start.
struct TFileIdentity
{
    quint64 Device = 0;
    quint64 Index = 0;

    bool operator==(const TFileIdentity &) const = default;
};

// None when the system does not tell.
std::optional<TFileIdentity> FileIdentity(const QFile &openFile);
