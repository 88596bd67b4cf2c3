// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/vector3.h"

#include <QImage>

class TJSONObject;
class TPerlinNoise;

// (1000 - d) / 1000 down to 0 at d = 1000, and 0 beyond: the island's edge is
// the square |x| + |z| = 1000.
float IslandFalloff(float d);

// The height field and its colouring for one seed and one set of colours.
// Held per generation rather than in globals, so that rows can be computed on
// several threads and two generations never share state.
class TTerrain
{
public:
    // Reads the four terrain colours anew; a missing colour is black.
    void SetupTerrain(const TPerlinNoise &noise, TJSONObject *document);

    float TerrainHeight(float x, float z) const;
    // Scales v.x and v.z by s, sets v.y to the height there and returns the
    // unit normal by central differences with step s (from unclamped heights).
    TVector3 TerrainNormal(TVector3 &v, float s) const;
    // v holds x and z in units of 8 world units; afterwards x and z are world
    // coordinates and y is the height.
    TVector3 TerrainColor(TVector3 &v) const;

    const TPerlinNoise *TerrainNoise = nullptr;
    TVector3 GrassColor;
    TVector3 SandColor;
    TVector3 RockColor;
    TVector3 WaterColor;
    TVector3 SunColor;
    TVector3 SkyColor;
    TVector3 AmbientColor;
    TVector3 SunDirection;
    TVector3 SkyDirection;
};

inline constexpr int TerrainImageSize = 410;

enum class TerrainThreads { One, All };

// Fills image with a size × size picture of the world square from 1024 down
// to -1024 (x downwards, z to the right) for the noise's seed and the
// document's colours. The rows are independent; on all cores the pixels are
// the same as on one.
void GenerateTerrain(QImage &image, const TPerlinNoise &noise, TJSONObject *document, int size = TerrainImageSize,
                     TerrainThreads threads = TerrainThreads::All);
