// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/commandline.h"
#include "kvtool/commands.h"
#include "kvtool/inputfile.h"
#include "kvtool/output.h"

#include "kvtool/outputtarget.h"

#include "kvcore/io/filenamebytes.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonvalues.h"
#include "kvcore/map/mapseed.h"
#include "kvcore/map/perlinnoise.h"
#include "kvcore/map/terrain.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QImageWriter>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Four times the ready-made picture on a side; a larger one takes gigabytes
// to make, and no preview needs it.
constexpr int MaxTerrainSize = 4096;

} // namespace

// Reads FILE and writes a square PNG of its terrain to OUT.png. The side comes from --size, which
// defaults to TerrainImageSize. The size is checked before the input is opened, and any failure
// from loading onward is reported against the input file.
int RunTerrain(const QStringList &arguments)
{
    const QString command = QStringLiteral("terrain");
    QCommandLineParser parser;
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Width and height in pixels."),
                                        QStringLiteral("N"), QString::number(TerrainImageSize));
    parser.addOption(sizeOption);
    if (const std::optional<int> exitCode =
            ParseArguments(parser, command, arguments, {QStringLiteral("FILE"), QStringLiteral("OUT.png")}))
        return *exitCode;
    bool sizeOk = false;
    const QString sizeText = parser.value(sizeOption);
    // The text is read as a long long and checked for range here. For example, "abc" fails to
    // parse, "0" is below 1, and "5000" is above 4096, and each gives a usage error.
    const qlonglong size = sizeText.toLongLong(&sizeOk);
    if (!sizeOk || size < 1)
        return UsageError(command, QStringLiteral("--size: not a whole number of at least 1: ") + sizeText);
    if (size > MaxTerrainSize)
        return UsageError(command, QStringLiteral("--size: too large, at most %1: ").arg(MaxTerrainSize) + sizeText);
    const QString outFile = parser.positionalArguments().at(1);
    if (const std::optional<int> exitCode =
            RefuseClosedStandardHandles(command, parser.positionalArguments().at(0), outFile))
        return *exitCode;

    TJSONObject document(nullptr);
    try {
        // The input is read as JSON in the ANSI code page.
        LoadInput(document, parser.positionalArguments().at(0), TJSONEncoding::AnsiCodePage);
        // Unlike the editor, which shows a ready-made picture for the classic
        // seed, the tool always generates: that is how the ready-made one is made.
        const TPerlinNoise noise(DocumentSeed(&document));
        QImage image;
        // The cast cannot overflow, because size was checked to be between 1 and MaxTerrainSize.
        GenerateTerrain(image, noise, &document, static_cast<int>(size));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // A null image, such as one that could not be allocated, and a failed encode both end in
        // the same error.
        if (image.isNull() || !writer.write(image))
            throw std::runtime_error("Unable to make a picture of " + std::to_string(size) + " x "
                                     + std::to_string(size) + " pixels");
        // The whole PNG is encoded in memory first, so nothing is written when encoding fails.
        WriteOutput(outFile, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const std::exception &error) {
        // The input file is named by the bytes that FileNameBytes gives for it.
        PrintFailure(FileNameBytes(parser.positionalArguments().at(0)).toStdString(), error);
        return ExitFailure;
    }
    return ExitOk;
}
