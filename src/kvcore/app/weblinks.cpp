// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/weblinks.h"

#include <iterator>

namespace {

// By TSitePage.
constexpr const char *SitePagePaths[] = {
    "/modok/leiras",
    "/modok",
    "/karvelin",
    "/forum/Modok/Karvelin",
};
// The table needs one path per enumerator, in enum order, so a page added without its path stops
// the build.
static_assert(std::size(SitePagePaths) == static_cast<size_t>(TSitePage::KarvelinForum) + 1);

} // namespace

QUrl SitePageUrl(TSitePage page)
{
    // The page's underlying value indexes the table, and the host is pasted in as a literal.
    return QUrl(QStringLiteral("http://" KV_SITE_HOST) + QLatin1StringView(SitePagePaths[static_cast<size_t>(page)]));
}
