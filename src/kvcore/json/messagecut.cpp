// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/messagecut.h"

namespace {

constexpr qsizetype MaxQuoted = 100;

} // namespace

QString CutForMessage(const QString &text)
{
    if (text.size() <= MaxQuoted)
        return text;
    // A character outside the BMP is two QChars: it is kept whole or left out.
    const qsizetype cut = text.at(MaxQuoted - 1).isHighSurrogate() ? MaxQuoted - 1 : MaxQuoted;
    return text.left(cut) + QStringLiteral("…");
}
