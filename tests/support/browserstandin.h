// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's browser while it exists: web addresses handed
// to the desktop are recorded instead of opened.
class TBrowserStandIn : public QObject
{
    Q_OBJECT

public:
    TBrowserStandIn()
    {
        for (const QString &scheme : Schemes())
            QDesktopServices::setUrlHandler(scheme, this, "OpenUrl");
    }
    ~TBrowserStandIn() override
    {
        for (const QString &scheme : Schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    TBrowserStandIn(const TBrowserStandIn &) = delete;
    TBrowserStandIn &operator=(const TBrowserStandIn &) = delete;

    QList<QUrl> Opened;

public Q_SLOTS:
    void OpenUrl(const QUrl &url) { Opened.append(url); }

private:
    static QStringList Schemes() { return {QStringLiteral("http"), QStringLiteral("https")}; }
};
