// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/modlisturl.h"

#include <mutex>

namespace {

std::mutex urlMutex;

QUrl &Url()
{
    static QUrl url(QStringLiteral(KV_MOD_LIST_URL), QUrl::StrictMode);
    return url;
}

} // namespace

QUrl ModListUrl()
{
    const std::lock_guard lock(urlMutex);
    return Url();
}

void SetModListUrl(const QUrl &url)
{
    const std::lock_guard lock(urlMutex);
    Url() = url;
}
