// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

// The pages of the tool's web site that the help menu opens.
enum class TSitePage { ModHelp, Mods, KarvelinPage, KarvelinForum };

// "http://", the site's host (a build setting, KV_SITE_HOST) and the page's path.
QUrl SitePageUrl(TSitePage page);
