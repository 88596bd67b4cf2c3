// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/hittest.h"

#include "kvcore/document/sections.h"
#include "kvcore/map/itemmappoint.h"

#include <cmath>

namespace {

// The kinds in the order a click looks at them: among equal distances the
// first one looked at wins, so a modifier under a building is what is hit.
constexpr TItemKind ScanOrder[] = {TItemKind::TerrainM, TItemKind::MenuCamera, TItemKind::Teleport,
                                   TItemKind::Building};

class TNearest
{
public:
    explicit TNearest(TWorldPoint point)
        : m_point(point)
    {}

    // Every point of every item of the kind's section; a section of another
    // shape than its kind's holds none.
    void ConsiderSection(TJSONObject *document, TItemKind kind)
    {
        const TSectionInfo info = SectionInfo(*ItemKindInfo(kind).Section);
        TJSONStreamClass *items = document->ByName(info.Key);
        if (info.Shape == TSectionShape::Keyed) {
            const auto *object = dynamic_cast<TJSONObject *>(items);
            for (int i = 0; object && i < object->Count(); ++i)
                ConsiderItem(kind, object->ValueAt(i));
        } else {
            const auto *array = dynamic_cast<TJSONArray *>(items);
            for (int i = 0; array && i < array->Count(); ++i)
                ConsiderItem(kind, array->ItemAt(i));
        }
    }

    const std::optional<TMapHit> &Best() const { return m_best; }

private:
    void ConsiderItem(TItemKind kind, TJSONStreamClass *item)
    {
        ForEachMapPoint(kind, item, [this, item](const TMapPoint &point) {
            const double distance = std::hypot(m_point.x - point.At.x, m_point.z - point.At.z);
            if (!m_best || distance < m_best->Distance)
                m_best = TMapHit{item, point.Index, distance};
        });
    }

    TWorldPoint m_point;
    std::optional<TMapHit> m_best;
};

} // namespace

std::optional<TMapHit> NearestMapItem(TJSONObject *document, TWorldPoint point, const TMapLayers &layers)
{
    TNearest nearest(point);
    for (const TItemKind kind : ScanOrder) {
        if (layers.Shows(kind))
            nearest.ConsiderSection(document, kind);
    }
    return nearest.Best();
}
