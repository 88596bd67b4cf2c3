// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/hittest.h"

#include "kvcore/document/itemkinds.h"
#include "kvcore/json/jsonmembers.h"

#include <cmath>

namespace {

class TNearest
{
public:
    explicit TNearest(TWorldPoint point)
        : m_point(point)
    {}

    void Consider(TJSONStreamClass *item, TJSONStreamClass *at, int index)
    {
        const double distance = std::hypot(m_point.x - GetNum(at, "x", 0), m_point.z - GetNum(at, "z", 0));
        if (!m_best || distance < m_best->Distance)
            m_best = TMapHit{item, index, distance};
    }

    // Each item of an array section, at its own point.
    void ConsiderAll(TJSONArray *section)
    {
        for (int i = 0; section && i < section->Count(); ++i)
            Consider(section->ItemAt(i), section->ItemAt(i), -1);
    }

    const std::optional<TMapHit> &Best() const { return m_best; }

private:
    TWorldPoint m_point;
    std::optional<TMapHit> m_best;
};

} // namespace

std::optional<TMapHit> NearestMapItem(TJSONObject *document, TWorldPoint point, const TMapLayers &layers)
{
    TNearest nearest(point);
    if (layers.Shows(TItemKind::TerrainM))
        nearest.ConsiderAll(GetArr(document, SectionKey(TItemKind::TerrainMRoot), false));
    if (layers.Shows(TItemKind::MenuCamera))
        nearest.ConsiderAll(GetArr(document, SectionKey(TItemKind::MenuCamerasRoot), false));
    TJSONArray *teleports =
        layers.Shows(TItemKind::Teleport) ? GetArr(document, SectionKey(TItemKind::TeleportsRoot), false) : nullptr;
    if (teleports) {
        for (int i = 0; i < teleports->Count(); ++i) {
            TJSONStreamClass *teleport = teleports->ItemAt(i);
            if (TJSONObject *from = GetObj(teleport, "from", false))
                nearest.Consider(teleport, from, 0);
            if (TJSONObject *to = GetObj(teleport, "to", false))
                nearest.Consider(teleport, to, 1);
        }
    }
    TJSONObject *buildings =
        layers.Shows(TItemKind::Building) ? GetObj(document, SectionKey(TItemKind::BuildingsRoot), false) : nullptr;
    if (buildings) {
        for (int b = 0; b < buildings->Count(); ++b) {
            TJSONStreamClass *building = buildings->ValueAt(b);
            TJSONArray *positions = GetArr(building, "position", false);
            for (int p = 0; positions && p < positions->Count(); ++p)
                nearest.Consider(building, positions->ItemAt(p), p);
        }
    }
    return nearest.Best();
}
