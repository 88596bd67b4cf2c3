// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/casecollision.h"

#include <QHash>
#include <QString>

std::optional<std::pair<std::string, std::string>> FindCaseCollision(const std::vector<TModArchiveEntry> &entries)
{
    QHash<QString, const std::string *> seen;
    seen.reserve(static_cast<qsizetype>(entries.size()));
    for (const TModArchiveEntry &entry : entries) {
        // Names are compared in their case-folded form, so "Data.TXT" and "data.txt" share a key.
        const QString key = QString::fromUtf8(entry.Name).toCaseFolded();
        if (const auto earlier = seen.constFind(key); earlier != seen.cend())
            return std::pair(**earlier, entry.Name);
        // Pointers into entries stay valid because the vector is not changed here; for equal keys
        // the first name seen is the one kept and reported.
        seen.insert(key, &entry.Name);
    }
    return std::nullopt;
}
