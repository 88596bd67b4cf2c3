// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/mappainter.h"

#include "kvcore/map/maprenderer.h"

// The radius grows by 2 pixels per unit of zoom on a fixed base: at zoom 1 a Normal marker is
// 2*1+3 = 5 and a Ring is 2*1+9 = 11.
float MarkerRadius(TMarkerSize size, double zoom)
{
    const float z = static_cast<float>(zoom);
    switch (size) {
    case TMarkerSize::Normal:
        return 2 * z + 3;
    case TMarkerSize::Medium:
        return 2 * z + 4;
    case TMarkerSize::Large:
        return 2 * z + 5;
    case TMarkerSize::Ring:
        return 2 * z + 9;
    }
    return 0;
}

QImage PaintMap(QSize size, const TViewTransform &view, const QImage &mapImage, TJSONObject *document,
                const TMapSelection &selection, const TMapLayers &layers)
{
    // A fresh renderer has no earlier frame or buffer, so Render draws the whole view, at device
    // pixel ratio 1.
    TMapRenderer renderer;
    return renderer.Render(size, 1, view, mapImage, BuildMapScene(document, selection, layers));
}
