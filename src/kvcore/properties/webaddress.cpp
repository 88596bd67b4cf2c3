// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/properties/webaddress.h"

#include <QRegularExpression>

namespace {

// Drops the code units below 33 (space and the C0 controls) from both ends only, so inner ones
// stay: "\t x \x01" gives "x".
QString Trimmed(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() < 33)
        ++first;
    while (last > first && text.at(last - 1).unicode() < 33)
        --last;
    return text.mid(first, last - first);
}

// "name:" at the start, not followed by a port number, names a scheme.
bool HasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    return scheme.match(text).hasMatch();
}

} // namespace

QUrl WebAddress(const QString &text)
{
    QString address = Trimmed(text);
    if (address.isEmpty())
        return {};
    if (!HasScheme(address))
        address.prepend(QStringLiteral("http://"));
    // StrictMode makes an address that QUrl would otherwise repair invalid, so it is refused.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}
