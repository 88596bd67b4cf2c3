// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/map/vector3.h"

#include <QImage>

#include <vector>

class TJSONObject;
class TPerlinNoise;

// (1000 - d) / 1000 down to 0 at d = 1000, and 0 beyond: the island's edge is
// the square |x| + |z| = 1000.
float IslandFalloff(float d);

// The four colours of a picture: "color_grass", "color_sand", "color_rock"
// and "color_water"; a missing one is black.
struct TTerrainColors
{
    TVector3 Grass;
    TVector3 Sand;
    TVector3 Rock;
    TVector3 Water;

    friend bool operator==(const TTerrainColors &, const TTerrainColors &) = default;
};

TTerrainColors TerrainColors(TJSONObject *document);

// The document's keys of the four colours, in the order above.
inline constexpr const char *TerrainColorKeys[] = {"color_grass", "color_sand", "color_rock", "color_water"};

// What a sample point's colour takes from the height field: its height
// (0 for the sea floor), whether its slope is rock, and the light on it.
struct TTerrainSample
{
    float Height = 0;
    bool Rock = false;
    TVector3 Light;
};

// The height field and its colouring for one seed and one set of colours.
// Held per generation rather than in globals, so that rows can be computed on
// several threads and two generations never share state.
class TTerrain
{
public:
    // Takes the noise and reads the four terrain colours anew.
    void SetupTerrain(const TPerlinNoise &noise, TJSONObject *document);
    void SetColors(const TTerrainColors &colors);

    float TerrainHeight(float x, float z) const;
    // Scales v.x and v.z by s, sets v.y to the height there and returns the
    // unit normal by central differences with step s (from unclamped heights).
    TVector3 TerrainNormal(TVector3 &v, float s) const;
    // v holds x and z in units of 8 world units; afterwards x and z are world
    // coordinates and y is the height.
    TVector3 TerrainColor(TVector3 &v) const;
    // TerrainColor in two steps: what the height field gives, then its colour.
    TTerrainSample TerrainSample(TVector3 &v) const;
    TVector3 SampleColor(const TTerrainSample &sample) const;

    const TPerlinNoise *TerrainNoise = nullptr;
    TVector3 GrassColor;
    TVector3 SandColor;
    TVector3 RockColor;
    TVector3 WaterColor;
    TVector3 SunColor{1, 1, 0.9f};
    TVector3 SkyColor{0.15f, 0.15f, 0.25f};
    TVector3 AmbientColor{0.15f, 0.15f, 0.15f};
    TVector3 SunDirection = VecNormalize({-1, 1, 0});
    TVector3 SkyDirection = VecNormalize({1, 1, 0});
};

inline constexpr int TerrainImageSize = 410;

enum class TerrainThreads { One, All };

// The part of a picture that the colours do not change, for one seed and
// size: colouring it anew gives the same pixels as a whole generation, in a
// small part of the time.
class TTerrainField
{
public:
    // The rows are independent; on all cores the field is the same as on one.
    TTerrainField(const TPerlinNoise &noise, int size, TerrainThreads threads = TerrainThreads::All);

    int Size() const { return m_size; }
    // A size × size picture of the world square from 1024 down to -1024
    // (x downwards, z to the right); null for a size below 1.
    QImage Colored(const TTerrainColors &colors) const;

private:
    int m_size;
    std::vector<TTerrainSample> m_samples; // row by row
};

// Fills image with the picture of the noise's seed in the document's colours.
void GenerateTerrain(QImage &image, const TPerlinNoise &noise, TJSONObject *document, int size = TerrainImageSize,
                     TerrainThreads threads = TerrainThreads::All);
