// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/packtempname.h"

#include <QFileInfo>

namespace {

constexpr std::string_view Mark = ".kvpack-";
constexpr std::size_t UniquePartSize = 6;

// A unique part or an ending must have at least one character and no dot.
bool IsPart(std::string_view text)
{
    return !text.empty() && text.find('.') == std::string_view::npos;
}

} // namespace

// For "/g/a.zip" and part "z" this gives "/g/.a.zip.kvpack-XXXXXX.z"; QTemporaryFile replaces the
// six X's.
QString PackTempTemplate(const QString &zipFileName, const QString &part)
{
    const QFileInfo target(zipFileName);
    QString name = target.absolutePath() + QStringLiteral("/.") + target.fileName()
                   + QString::fromLatin1(Mark.data(), static_cast<qsizetype>(Mark.size())) + QStringLiteral("XXXXXX");
    if (!part.isEmpty())
        name += QLatin1Char('.') + part;
    return name;
}

bool IsPackTempName(std::string_view fileName)
{
    // Only the last mark counts. Mark 0 leaves no name between the leading dot and the mark, so
    // ".kvpack-Ab3dEf" is refused.
    const std::size_t mark = fileName.rfind(Mark);
    if (!fileName.starts_with('.') || mark == std::string_view::npos || mark == 0)
        return false;
    const std::string_view rest = fileName.substr(mark + Mark.size());
    const std::string_view unique = rest.substr(0, UniquePartSize);
    // Exactly six characters without a dot must follow the mark, whatever they are;
    // ".a.zip.kvpack-Ab3.z" fails on length.
    if (unique.size() != UniquePartSize || !IsPart(unique))
        return false;
    const std::string_view ending = rest.substr(UniquePartSize);
    return ending.empty() || (ending.starts_with('.') && IsPart(ending.substr(1)));
}
