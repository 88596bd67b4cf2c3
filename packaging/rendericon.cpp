// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the application icon's SVG as the PNG sizes of the icon theme:
// kvrendericon SVG OUTDIR SIZE... writes OUTDIR/SIZExSIZE/apps/NAME.png,
// NAME being the SVG's base name.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // A build runs without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: kvrendericon SVG OUTDIR SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments.at(0));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "kvrendericon: cannot read %s\n", qPrintable(arguments.at(0)));
        return 1;
    }
    const QString name = QFileInfo(arguments.at(0)).completeBaseName();
    for (const QString &sizeText : arguments.mid(2)) {
        const int size = sizeText.toInt();
        if (size < 1) {
            std::fprintf(stderr, "kvrendericon: not a size: %s\n", qPrintable(sizeText));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(1)).arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "kvrendericon: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
