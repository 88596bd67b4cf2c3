// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/modlisturl.h"

#include "kvcore/app/usersettings.h"

#include <mutex>
#include <optional>

namespace {

// Guards chosenUrl, which stays empty until SetModListUrl; after that the chosen address wins over
// every configured one.
std::mutex urlMutex;
std::optional<QUrl> chosenUrl;

std::optional<QUrl> Usable(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode refuses malformed text, and any other scheme, or none as with empty text, makes
    // that source count as unset.
    if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")))
        return std::nullopt;
    return url;
}

QUrl ConfiguredUrl()
{
    if (const auto url = Usable(qEnvironmentVariable(ModListUrlVariable)))
        return *url;
    if (const auto url = Usable(UserSettings()->value(ModListUrlSetting).toString()))
        return *url;
    // The build's address is taken last and as it stands, without the scheme check.
    return QUrl(QStringLiteral(KV_MOD_LIST_URL), QUrl::StrictMode);
}

} // namespace

QUrl ModListUrl()
{
    const std::lock_guard lock(urlMutex);
    return chosenUrl ? *chosenUrl : ConfiguredUrl();
}

void SetModListUrl(const QUrl &url)
{
    const std::lock_guard lock(urlMutex);
    chosenUrl = url;
}
