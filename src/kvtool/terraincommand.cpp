// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/commands.h"

#include "kvtool/outputtarget.h"

#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonvalues.h"
#include "kvcore/map/mapseed.h"
#include "kvcore/map/perlinnoise.h"
#include "kvcore/map/terrain.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QImageWriter>

#include <cstdio>
#include <stdexcept>
#include <string>

int RunTerrain(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Width and height in pixels."),
                                        QStringLiteral("N"), QString::number(TerrainImageSize));
    parser.addOption(sizeOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file."));
    parser.addPositionalArgument(QStringLiteral("OUT.png"), QStringLiteral("The picture to write."));
    bool sizeOk = false;
    const bool parsed = parser.parse(QStringList{QStringLiteral("terrain")} + arguments);
    const int size = parsed ? parser.value(sizeOption).toInt(&sizeOk) : 0;
    if (!parsed || parser.positionalArguments().size() != 2 || !sizeOk || size < 1) {
        std::fprintf(stderr, "usage: kvtool terrain FILE OUT.png [--size N]\n");
        return ExitUsage;
    }
    const QString outFile = parser.positionalArguments().at(1);

    TJSONObject document(nullptr);
    try {
        {
            const TJSONCodePageScope conversion;
            document.LoadFromFile(parser.positionalArguments().at(0));
        }
        // Unlike the editor, which shows a ready-made picture for the classic
        // seed, the tool always generates: that is how the ready-made one is made.
        const TPerlinNoise noise(DocumentSeed(&document));
        QImage image;
        GenerateTerrain(image, noise, &document, size);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (image.isNull() || !writer.write(image))
            throw std::runtime_error("Unable to make a picture of " + std::to_string(size) + " x "
                                     + std::to_string(size) + " pixels");
        WriteOutput(outFile, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return ExitFailure;
    }
    return ExitOk;
}
