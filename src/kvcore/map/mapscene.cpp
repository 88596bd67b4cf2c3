// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/mapscene.h"

#include "kvcore/document/itemkinds.h"
#include "kvcore/document/sections.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/map/itemmappoint.h"

namespace {

// Stands for no current point. A point whose index is 0 or more never equals it, so no point gets
// the current style.
constexpr int NoPoint = -1;

// Appends shapes to the caller's vector in the order its methods are called. Captions, found
// points and problem points are only collected on the way, and they become shapes when Labels and
// Rings run. Those two must therefore come after every item method, or what was collected later is
// left out.
class TSceneBuilder
{
public:
    // Keeps references to the selection, the layers and the shape vector, which must outlive the
    // builder. problems may be null.
    TSceneBuilder(const TMapSelection &selection, const TMapLayers &layers, std::vector<TMapShape> &shapes,
                  std::vector<std::string> *problems)
        : m_selection(selection)
        , m_layers(layers)
        , m_shapes(shapes)
        , m_problems(problems)
    {}

    // Four lines that trace the edge of the square from -WorldExtent to WorldExtent on both axes,
    // coloured with the WorldBorder colour.
    void WorldBorder()
    {
        // The first corner is repeated at the end so that the last segment closes the square.
        const TWorldPoint corners[] = {{-TViewTransform::WorldExtent, -TViewTransform::WorldExtent},
                                       {-TViewTransform::WorldExtent, TViewTransform::WorldExtent},
                                       {TViewTransform::WorldExtent, TViewTransform::WorldExtent},
                                       {TViewTransform::WorldExtent, -TViewTransform::WorldExtent},
                                       {-TViewTransform::WorldExtent, -TViewTransform::WorldExtent}};
        // i runs from 0 to 3 over five corners: four segments, each from corner i to corner i + 1.
        for (std::size_t i = 0; i + 1 < std::size(corners); ++i)
            m_shapes.push_back(
                {TMapShapeKind::Line, nullptr, &MarkerStyles::WorldBorder, corners[i], corners[i + 1], nullptr, 0, 0});
    }

    void TerrainModifiers(TJSONObject *document)
    {
        // With no such section the pointer is null, and the loop below does not run.
        TJSONArray *modifiers = GetArr(document, SectionKey(TItemKind::TerrainMRoot), false);
        // A hidden layer or a missing section ends the loop before its first item.
        for (int i = 0; m_layers.Shows(TItemKind::TerrainM) && modifiers && i < modifiers->Count(); ++i) {
            TJSONStreamClass *modifier = modifiers->ItemAt(i);
            ForEachMapPoint(TItemKind::TerrainM, modifier, [&](const TMapPoint &point) {
                const auto &style = IsSelected(TItemKind::TerrainM, modifier) ? MarkerStyles::TerrainModifierSelected
                                                                              : MarkerStyles::TerrainModifier;
                // A missing or non-numeric "radius" gives 0 and still pushes the shape; a
                // non-numeric one also queues a problem ring at this point.
                const double radius = Number(TItemKind::TerrainM, modifier, "radius", point.At);
                m_shapes.push_back({TMapShapeKind::Modifier, &style, nullptr, point.At, {}, nullptr, radius, 0});
                // Both calls only collect; the ring and caption are drawn later, above every item
                // shape.
                RingIfFound(modifier, point.At);
                LabelIfNamed(point.At, NameOf(point.Object, TItemKind::TerrainM));
            });
        }
    }

    void Cameras(TJSONObject *document)
    {
        TJSONArray *cameras = GetArr(document, SectionKey(TItemKind::MenuCamerasRoot), false);
        for (int i = 0; m_layers.Shows(TItemKind::MenuCamera) && cameras && i < cameras->Count(); ++i) {
            TJSONStreamClass *camera = cameras->ItemAt(i);
            ForEachMapPoint(TItemKind::MenuCamera, camera, [&](const TMapPoint &point) {
                const auto &style =
                    IsSelected(TItemKind::MenuCamera, camera) ? MarkerStyles::CameraSelected : MarkerStyles::Camera;
                // The wedge is pushed before the marker, so the marker at the same point covers
                // the wedge's tip. The angle is narrowed to float because TMapShape::Angle is a
                // float.
                m_shapes.push_back({TMapShapeKind::Wedge,
                                    &style,
                                    nullptr,
                                    point.At,
                                    {},
                                    nullptr,
                                    0,
                                    static_cast<float>(Number(TItemKind::MenuCamera, camera, "angleH", point.At))});
                Marker(point.At, style);
                RingIfFound(camera, point.At);
                LabelIfNamed(point.At, NameOf(point.Object, TItemKind::MenuCamera));
            });
        }
    }

    void Buildings(TJSONObject *document)
    {
        // Buildings are an object keyed by name, so items are read by position with ValueAt and
        // captioned by their key.
        TJSONObject *buildings = GetObj(document, SectionKey(TItemKind::BuildingsRoot), false);
        for (int i = 0; m_layers.Shows(TItemKind::Building) && buildings && i < buildings->Count(); ++i) {
            TJSONStreamClass *building = buildings->ValueAt(i);
            // Worked out once per building, not once per point.
            const bool selected = IsSelected(TItemKind::Building, building);
            const int current = CurrentPoint(TItemKind::Building, building);
            ForEachMapPoint(TItemKind::Building, building, [&](const TMapPoint &point) {
                // An unselected building shows every point plainly. With the building selected and
                // Current at 2, point 2 gets the current style and the rest get the selected
                // style.
                const auto &style = !selected                ? MarkerStyles::BuildingPoint
                                    : current == point.Index ? MarkerStyles::BuildingPointCurrent
                                                             : MarkerStyles::BuildingPointSelected;
                Marker(point.At, style);
                RingIfFound(building, point.At);
                // The caption is the key's own text, not a "name" member, and the pointer stays
                // valid only while the document is unchanged.
                LabelIfNamed(point.At, buildings->NameAt(i)->Value.c_str());
            });
        }
    }

    void Teleports(TJSONObject *document)
    {
        TJSONArray *teleports = GetArr(document, SectionKey(TItemKind::TeleportsRoot), false);
        for (int i = 0; m_layers.Shows(TItemKind::Teleport) && teleports && i < teleports->Count(); ++i) {
            TJSONStreamClass *teleport = teleports->ItemAt(i);
            // Slot 0 is the "from" end and slot 1 the "to" end; an end the item lacks stays empty.
            std::optional<TWorldPoint> ends[2];
            ForEachMapPoint(TItemKind::Teleport, teleport,
                            [&ends](const TMapPoint &point) { ends[point.Index] = point.At; });
            const auto &[from, to] = ends;
            // A teleport with neither end draws nothing, not even a caption.
            if (!from && !to)
                continue;
            const bool selected = IsSelected(TItemKind::Teleport, teleport);
            const QColor &link = selected ? MarkerStyles::TeleportLinkSelected : MarkerStyles::TeleportLink;
            // The link is pushed before the range ring and the markers so that they cover it.
            if (from && to)
                m_shapes.push_back({TMapShapeKind::Line, nullptr, &link, *from, *to, nullptr, 0, 0});
            // Only the "from" end gets the visible-range ring, at a radius in world units.
            if (from)
                m_shapes.push_back({TMapShapeKind::Ring,
                                    nullptr,
                                    &link,
                                    *from,
                                    {},
                                    nullptr,
                                    Number(TItemKind::Teleport, teleport, "visible_range", *from),
                                    0});

            // Current is 0 on the "from" end and 1 on the "to" end, so each end compares against
            // its own index.
            const int current = CurrentPoint(TItemKind::Teleport, teleport);
            if (from)
                Marker(*from, !selected      ? MarkerStyles::TeleportEnd
                              : current == 0 ? MarkerStyles::TeleportFromCurrent
                                             : MarkerStyles::TeleportFromSelected);
            if (to)
                Marker(*to, !selected      ? MarkerStyles::TeleportEnd
                            : current == 1 ? MarkerStyles::TeleportToCurrent
                                           : MarkerStyles::TeleportToSelected);
            // Read once, so both ends carry the same caption.
            const char *name = NameOf(teleport, TItemKind::Teleport);
            for (const std::optional<TWorldPoint> &end : ends) {
                if (end) {
                    RingIfFound(teleport, *end);
                    LabelIfNamed(*end, name);
                }
            }
        }
    }

    // Over every marker, so that no marker covers a caption.
    void Labels()
    {
        // Each collected pair becomes a Label shape that points at the same text.
        for (const auto &[at, text] : m_labels)
            m_shapes.push_back({TMapShapeKind::Label, nullptr, &MarkerStyles::Label, at, {}, text, 0, 0});
    }

    void Coordinate()
    {
        // Pushed after the captions, so the coordinates tool's pick covers any caption under it.
        if (m_selection.Coordinate)
            Marker(*m_selection.Coordinate, MarkerStyles::Coordinate);
    }

    // Last, so that no marker covers them.
    void Rings()
    {
        // Found rings go before problem rings, so a point that is both shows the problem colour on
        // top.
        for (const TWorldPoint at : m_found)
            Marker(at, MarkerStyles::Found);
        for (const TWorldPoint at : m_problemPoints)
            Marker(at, MarkerStyles::Problem);
    }

private:
    bool IsSelected(TItemKind kind, const TJSONStreamClass *item) const
    {
        // The kind must match as well as the identity. An item counts as selected when it is Item
        // or belongs to Also.
        return m_selection.Kind == kind && (m_selection.Item == item || m_selection.Also.contains(item));
    }

    // The point the position slider stands on belongs to the current item only.
    int CurrentPoint(TItemKind kind, const TJSONStreamClass *item) const
    {
        // Only Item has a current point; items that are merely in Also get NoPoint, and so does
        // Item when Current is empty.
        return m_selection.Kind == kind && m_selection.Item == item ? m_selection.Current.value_or(NoPoint) : NoPoint;
    }

    // A number the map draws by: 0 when it is missing and, when it is of
    // another type, 0 too, the item ringed and the value named, so that one
    // such value leaves every other item on the map.
    double Number(TItemKind kind, const TJSONStreamClass *item, const char *key, TWorldPoint at)
    {
        // The key is looked up on the item read as an object; an absent key gives 0 with no
        // problem recorded.
        const TJSONStreamClass *value = static_cast<const TJSONObject *>(item)->ByName(key);
        if (!value)
            return 0;
        if (const auto *number = JSONAs<TJSONNumber>(value))
            return number->Value;
        // The point is recorded even when problems is null, so the ring shows whether or not a
        // message is wanted.
        m_problemPoints.push_back(at);
        if (m_problems) {
            const auto *text = JSONAs<TJSONString>(value);
            // The line names the section's caption, the item's caption and the key. A string value
            // is quoted as is; any other type is written as JSON.
            m_problems->push_back(std::string(ItemKindInfo(*ItemKindInfo(kind).Section).Caption) + " › "
                                  + NameOf(item, kind) + ": a „" + key + "” nem szám („"
                                  + (text ? text->Value : WriteJSON(*value)) + "”).");
        }
        return 0;
    }

    void Marker(TWorldPoint at, const TMarkerStyle &style)
    {
        // Only the style is kept; the marker's radius comes from the style's size when the map is
        // drawn.
        m_shapes.push_back({TMapShapeKind::Marker, &style, nullptr, at, {}, nullptr, 0, 0});
    }

    // The caption the tree shows: the item's "name", else its kind's.
    static const char *NameOf(const TJSONStreamClass *item, TItemKind kind)
    {
        // A missing or non-string "name" falls back to the kind's caption.
        const auto *name = JSONAs<TJSONString>(static_cast<const TJSONObject *>(item)->ByName("name"));
        return name ? name->Value.c_str() : ItemKindInfo(kind).Caption;
    }

    void LabelIfNamed(TWorldPoint at, const char *text)
    {
        // With the Names layer off, no caption is collected.
        if (m_layers.Names)
            m_labels.emplace_back(at, text);
    }

    void RingIfFound(const TJSONStreamClass *item, TWorldPoint at)
    {
        // Every point of a found item gets its own ring.
        if (m_selection.Found.contains(item))
            m_found.push_back(at);
    }

    const TMapSelection &m_selection;
    const TMapLayers &m_layers;
    std::vector<TMapShape> &m_shapes;
    // Drawn by Rings, after everything else.
    std::vector<TWorldPoint> m_found;
    std::vector<TWorldPoint> m_problemPoints;
    std::vector<std::string> *m_problems;
    // Text pointers borrowed from the document or the kind table, never copied.
    std::vector<std::pair<TWorldPoint, const char *>> m_labels;
};

} // namespace

bool ShowsAlike(const TMapSelection &first, const TMapSelection &second)
{
    // These four decide the look whatever the kind, so any difference makes the scenes differ.
    if (first.Item != second.Item || first.Also != second.Also || first.Coordinate != second.Coordinate
        || first.Found != second.Found)
        return false;
    // Kind and Current matter only with an Item. For example, two selections without one but with
    // Current 0 and 1 show alike.
    return !first.Item || (first.Kind == second.Kind && first.Current == second.Current);
}

std::vector<TMapShape> BuildMapScene(TJSONObject *document, const TMapSelection &selection, const TMapLayers &layers,
                                     std::vector<std::string> *problems)
{
    std::vector<TMapShape> shapes;
    // A shape for each item at the least: a large document's scene then
    // grows seldom, where each growth copies every shape.
    shapes.reserve(std::size_t(
        SectionSize(document, TItemKind::TerrainMRoot) + SectionSize(document, TItemKind::MenuCamerasRoot)
        + SectionSize(document, TItemKind::BuildingsRoot) + SectionSize(document, TItemKind::TeleportsRoot)));
    // The order of calls below is the paint order: border lowest, then modifiers, cameras,
    // buildings, teleports, captions, the coordinate, and the rings on top.
    TSceneBuilder builder(selection, layers, shapes, problems);
    if (layers.Border)
        builder.WorldBorder();
    builder.TerrainModifiers(document);
    builder.Cameras(document);
    builder.Buildings(document);
    builder.Teleports(document);
    builder.Labels();
    builder.Coordinate();
    builder.Rings();
    return shapes;
}
