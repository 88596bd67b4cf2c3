// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <cmath>

// As the accessibility guidelines weigh a colour for contrast.
inline double RelativeLuminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

inline double ContrastRatio(const QColor &a, const QColor &b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The most common colour of an area of a picture: what text there stands on.
inline QColor BackgroundOf(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

// The contrast of text in an area: of its inkiest pixel against the
// background. 4.5 is what normal text needs to be read.
inline double TextContrast(const QImage &image, const QRect &area)
{
    const QColor background = BackgroundOf(image, area);
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, ContrastRatio(image.pixelColor(x, y), background));
    return best;
}

// A dark desktop's palette, set for the application while it lives.
class TDarkPalette
{
public:
    TDarkPalette()
        : m_before(QApplication::palette())
    {
        QPalette dark;
        const QColor window(0x2D, 0x2D, 0x2D);
        const QColor base(0x1E, 0x1E, 0x1E);
        const QColor text(0xEE, 0xEE, 0xEE);
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
            dark.setColor(role, window);
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::ToolTipBase})
            dark.setColor(role, base);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::BrightText})
            dark.setColor(role, text);
        dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
        dark.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Light, QColor(0x60, 0x60, 0x60));
        dark.setColor(QPalette::Shadow, Qt::black);
        QApplication::setPalette(dark);
    }
    ~TDarkPalette() { QApplication::setPalette(m_before); }
    TDarkPalette(const TDarkPalette &) = delete;
    TDarkPalette &operator=(const TDarkPalette &) = delete;

private:
    QPalette m_before;
};
