// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/documentcheck.h"

#include "kvcore/document/panelrows.h"
#include "kvcore/document/sections.h"
#include "kvcore/json/jsonnumbertext.h"
#include "kvcore/map/itemmappoint.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace {

// Joins the steps of a finding's place: a section caption, then an item's name, then a field.
constexpr const char *Separator = " › ";
// Reported as an error when an item's positions array is missing or empty.
constexpr const char *NoPositionMessage = "nincs egyetlen pozíció sem";
constexpr const char *RepeatedNameMessage = "ugyanilyen nevű elem már van ebben a szakaszban";
constexpr const char *OutsideMessage = "a pont a világ négyzetén kívül esik (-1024 … 1024)";
// The place of the earlier nearby point is appended to this text.
constexpr const char *NearMessage = "1 egységen belül esik ettől: ";
// Points closer than this stand on one spot: the one in front hides the other.
constexpr double SameSpotDistance = 1;

// True for T and for types derived from it, and false for a null pointer.
template<class T>
bool Is(const TJSONStreamClass *value)
{
    return dynamic_cast<const T *>(value) != nullptr;
}

// Names a value's JSON type for messages. A null pointer, and any type not tested here, falls
// through to "null".
const char *TypeName(const TJSONStreamClass *value)
{
    if (Is<TJSONString>(value))
        return "szöveg";
    if (Is<TJSONNumber>(value))
        return "szám";
    if (Is<TJSONBoolean>(value))
        return "logikai érték";
    if (Is<TJSONHexa>(value))
        return "hexadecimális szám";
    if (Is<TJSONObject>(value))
        return "objektum";
    if (Is<TJSONArray>(value))
        return "tömb";
    return "null";
}

// The message for a value of the wrong type: expecting "tömb" and finding a number gives "tömb
// helyett szám".
std::string Instead(const char *expected, const TJSONStreamClass *found)
{
    return std::string(expected) + " helyett " + TypeName(found);
}

// Vehicle parts are checked inside their vehicle by CheckItem, so Run skips them as top-level
// kinds.
bool IsVehiclePart(TItemKind kind)
{
    return std::ranges::any_of(VehicleParts, [kind](const auto &part) { return part.first == kind; });
}

// A tree node as the findings name it.
struct TNodePlace
{
    TItemKind Kind;
    // The node's value in the file: nullptr for fixed nodes and for sub-items the file lacks.
    const TJSONStreamClass *Item;
    // The readable path shown in a finding, with captions joined by Separator.
    std::string Place;
    // The nearest value of this node or of one above it that the file holds.
    const TJSONStreamClass *Held;

    // A child with no value of its own keeps its parent's Held, so a finding still points at the
    // nearest thing the file holds.
    TNodePlace Child(TItemKind kind, const TJSONStreamClass *item, const std::string &caption) const
    {
        return {kind, item, Place + Separator + caption, item ? item : Held};
    }
};

// A point that the map shows of an item, where the map puts it.
struct TItemPoint
{
    TNodePlace Node;
    std::string Field; // empty for the item's own point
    // The JSON value the point is read from, which warnings about the point refer to.
    const TJSONStreamClass *Value;
    // Only X and Z of the point's position are kept, and only they are compared.
    double X;
    double Z;

    // For example, place "A › B" with field "x" gives "A › B › x".
    std::string Place() const { return Field.empty() ? Node.Place : Node.Place + Separator + Field; }
};

// The points of a map item that its file holds, where the map draws them.
void AddItemPoints(std::vector<TItemPoint> &points, const TNodePlace &node, const TJSONObject &item)
{
    // Each point the map draws becomes one entry, and MapPointField names the field it comes from.
    ForEachMapPoint(node.Kind, &item, [&points, &node](const TMapPoint &point) {
        points.push_back({node, MapPointField(node.Kind, point.Index), point.Object, point.At.x, point.At.z});
    });
}

// An object that holds fields of a row, and the path to it from the item.
struct TFieldOwnerAt
{
    const TJSONObject *Object;
    // The prefix put before each field key in findings, such as "scale." for fields inside a scale
    // object; it is empty when the fields sit on the object itself.
    std::string Path;
};

// Walks the document the way the editor's tree shows it, from each top-level kind down through
// section items and vehicle parts, and collects findings in visiting order. Type errors on
// containers are kept apart from warnings about names, points and ranges.
class TDocumentChecker
{
public:
    explicit TDocumentChecker(const TJSONObject &root)
        : m_root(root)
    {}

    std::vector<TCheckFinding> Run()
    {
        // The kinds are declared in the tree's order; items come with their section.
        for (int i = 0; i < ItemKindCount; ++i) {
            const auto kind = static_cast<TItemKind>(i);
            if (ItemKindInfo(kind).Section || IsVehiclePart(kind))
                continue;
            // A top-level node has no value of its own, so its findings point at the root.
            const TNodePlace node{kind, nullptr, ItemKindInfo(kind).Caption, &m_root};
            // A null item means the rows of a fixed node read their fields from the root or its
            // containers.
            CheckRows(node, nullptr);
            // A kind listed in ItemSections also has its section's items checked, after its own
            // rows.
            if (std::ranges::find(ItemSections, kind) != std::end(ItemSections))
                CheckSection(node);
        }
        return std::move(m_findings);
    }

private:
    // value: what the file holds of the field, nullptr where it lacks it.
    void Report(TCheckSeverity severity, const TNodePlace &node, const std::string &field,
                const TJSONStreamClass *value, std::string message)
    {
        // The field is appended to the place when there is one. A finding without a value of its
        // own points at the node's nearest held value.
        m_findings.push_back({severity, field.empty() ? node.Place : node.Place + Separator + field, std::move(message),
                              node.Kind, node.Item, value ? value : node.Held});
    }

    void Error(const TNodePlace &node, const std::string &field, const TJSONStreamClass *value, std::string message)
    {
        Report(TCheckSeverity::Error, node, field, value, std::move(message));
    }

    void CheckSection(const TNodePlace &section)
    {
        const TSectionInfo &info = SectionInfo(section.Kind);
        // A missing section key is no error: the section just has no items.
        const TJSONStreamClass *items = m_root.ByName(info.Key);
        if (!items)
            return;
        // What the map and the game tell items by: their names and places.
        std::vector<std::pair<TNodePlace, std::string>> names;
        std::vector<TItemPoint> points;
        // The guard runs the name and point checks on every exit below, including the early
        // returns after a type error.
        const auto sectionDone = qScopeGuard([&] {
            CheckNames(names);
            CheckPoints(points);
        });
        // A keyed section is an object whose member names are the item names; the other shapes are
        // arrays.
        if (info.Shape == TSectionShape::Keyed) {
            const auto *object = dynamic_cast<const TJSONObject *>(items);
            if (!object)
                return Error(section, info.Key, items, Instead("objektum", items));
            for (int i = 0; i < object->Count(); ++i) {
                const TNodePlace item = section.Child(info.Item, object->ValueAt(i), object->NameAt(i)->Value);
                CheckItem(item);
                // Keyed names are compared ASCII-lowered, so "Tower" and "tower" count as a
                // repeat; names from arrays below are compared as written.
                names.emplace_back(item, AsciiLowered(object->NameAt(i)->Value));
                if (const auto *value = dynamic_cast<const TJSONObject *>(object->ValueAt(i)))
                    AddItemPoints(points, item, *value);
            }
            return;
        }
        const auto *array = dynamic_cast<const TJSONArray *>(items);
        if (!array)
            return Error(section, info.Key, items, Instead("tömb", items));
        for (int i = 0; i < array->Count(); ++i) {
            const TJSONStreamClass *item = array->ItemAt(i);
            // An array item is placed by its 1-based index, as in "3. elem", when it has no better
            // caption.
            const std::string numbered = std::to_string(i + 1) + ". elem";
            // A Strings section holds plain names, so it has no rows or points to check, only the
            // element types.
            if (info.Shape == TSectionShape::Strings) {
                if (const auto *hat = dynamic_cast<const TJSONString *>(item))
                    names.emplace_back(section.Child(info.Item, item, hat->Value), hat->Value);
                else
                    Error(section.Child(info.Item, item, numbered), {}, item, Instead("szöveg", item));
                continue;
            }
            const auto *object = dynamic_cast<const TJSONObject *>(item);
            const auto *name = object ? dynamic_cast<const TJSONString *>(object->ByName("name")) : nullptr;
            const TNodePlace node = section.Child(
                info.Item, item, object ? name ? name->Value : ItemKindInfo(info.Item).Caption : numbered);
            CheckItem(node);
            // Items without a name of their own share the kind's caption, and no name.
            if (name)
                names.emplace_back(node, name->Value);
            if (object)
                AddItemPoints(points, node, *object);
        }
    }

    void CheckNames(const std::vector<std::pair<TNodePlace, std::string>> &names)
    {
        std::set<std::string> seen;
        for (const auto &[node, name] : names) {
            // Only the second and later uses of a name are reported, each at its own node.
            if (!seen.insert(name).second)
                Report(TCheckSeverity::Warning, node, {}, node.Item, RepeatedNameMessage);
        }
    }

    // Each point against those before it, through a grid of cells a unit
    // wide: a section of many thousand points is not compared pair by pair.
    void CheckPoints(const std::vector<TItemPoint> &points)
    {
        // The cells are keyed by the floor of X and Z, and each cell lists the indices of the
        // earlier points in it.
        std::map<std::pair<long long, long long>, std::vector<std::size_t>> cells;
        // Floor, not truncation: -0.5 lands in cell -1 and 0.5 in cell 0, so cells never double up
        // around zero.
        const auto cell = [](double value) { return static_cast<long long>(std::floor(value)); };
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TItemPoint &point = points[i];
            // The outside check is separate from the nearness check, and a point may get both
            // warnings.
            if (std::abs(point.X) > TViewTransform::WorldExtent || std::abs(point.Z) > TViewTransform::WorldExtent)
                Report(TCheckSeverity::Warning, point.Node, point.Field, point.Value, OutsideMessage);
            const std::size_t *near = nullptr;
            // Two points within one unit are at most one cell apart on each axis, so the 3×3 block
            // around the point's cell holds every candidate. For example, (2.9, 0) and (3.4, 0)
            // fall in cells 2 and 3, at distance 0.5.
            for (long long dx = -1; dx <= 1 && !near; ++dx) {
                for (long long dz = -1; dz <= 1 && !near; ++dz) {
                    const auto found = cells.find({cell(point.X) + dx, cell(point.Z) + dz});
                    if (found == cells.end())
                        continue;
                    for (const std::size_t &earlier : found->second) {
                        // The first earlier point within reach is enough, and the loops stop
                        // there.
                        if (std::hypot(points[earlier].X - point.X, points[earlier].Z - point.Z) <= SameSpotDistance) {
                            near = &earlier;
                            break;
                        }
                    }
                }
            }
            // Only the later of two close points is warned about, and the warning names the
            // earlier one.
            if (near)
                Report(TCheckSeverity::Warning, point.Node, point.Field, point.Value,
                       NearMessage + points[*near].Place());
            // The point is added after the search, so it never finds itself.
            cells[{cell(point.X), cell(point.Z)}].push_back(i);
        }
    }

    void CheckItem(const TNodePlace &node)
    {
        // An item that is not an object gets one type error, and none of its rows are checked.
        const auto *item = dynamic_cast<const TJSONObject *>(node.Item);
        if (!item)
            return Error(node, {}, node.Item, Instead("objektum", node.Item));
        CheckRows(node, item);
        if (node.Kind != TItemKind::Vehicle)
            return;
        for (const auto &[kind, key] : VehicleParts) {
            // A missing part is checked with a null object, like a sub-item the editor would
            // create empty; the static_cast below then casts null.
            const TJSONStreamClass *part = item->ByName(key);
            const TNodePlace partNode = node.Child(kind, part, ItemKindInfo(kind).Caption);
            if (part && !Is<TJSONObject>(part))
                Error(partNode, {}, part, Instead("objektum", part));
            else
                CheckRows(partNode, static_cast<const TJSONObject *>(part));
        }
    }

    // item is nullptr for fixed nodes, whose fields are on the root, and for
    // sub-items that the editor would create empty.
    void CheckRows(const TNodePlace &node, const TJSONObject *item)
    {
        // Each panel row says where its field lives. The position list is checked as a whole, and
        // other rows only when they name a key.
        for (const TPanelRow &row : PanelRows(node.Kind)) {
            if (row.Field.Owner == TFieldOwner::PositionList)
                CheckPositionList(node, item);
            else if (row.Field.Key)
                for (const TFieldOwnerAt &owner : Owners(node, item, row.Field.Owner))
                    CheckValue(node, row, owner);
        }
    }

    void CheckPositionList(const TNodePlace &node, const TJSONObject *item)
    {
        const TJSONStreamClass *positions = item ? item->ByName(PositionsKey) : nullptr;
        // A non-array is a type error, and a missing or empty array is an error too.
        if (positions && !Is<TJSONArray>(positions))
            Error(node, PositionsKey, positions, Instead("tömb", positions));
        else if (!positions || static_cast<const TJSONArray *>(positions)->Count() == 0)
            Error(node, PositionsKey, positions, NoPositionMessage);
    }

    std::vector<TFieldOwnerAt> Owners(const TNodePlace &node, const TJSONObject *item, TFieldOwner owner)
    {
        // Maps a row's owner to the objects that hold its field. Any owner not handled here yields
        // no objects, so its rows go unchecked.
        switch (owner) {
        case TFieldOwner::Item:
            // This may hold nullptr, and CheckValue then skips the field.
            return {{item, {}}};
        case TFieldOwner::Root:
            return {{&m_root, {}}};
        case TFieldOwner::RootFog:
            return Container(node, &m_root, "fog");
        case TFieldOwner::RootLight:
            return Container(node, &m_root, "light");
        case TFieldOwner::ItemScale:
            return Container(node, item, "scale");
        case TFieldOwner::TeleportEnd: {
            std::vector<TFieldOwnerAt> ends;
            // Each teleport end is its own container, so a field is checked once per end.
            for (const char *end : TeleportEndKeys)
                std::ranges::move(Container(node, item, end), std::back_inserter(ends));
            return ends;
        }
        case TFieldOwner::PositionEntry:
            return PositionEntries(node, item);
        default:
            return {};
        }
    }

    // A container that the editor creates empty when missing, so that its
    // fields read their defaults.
    std::vector<TFieldOwnerAt> Container(const TNodePlace &node, const TJSONObject *parent, const char *key)
    {
        // A missing container is no error, since its fields read their defaults; only a container
        // of the wrong type is reported.
        const TJSONStreamClass *value = parent ? parent->ByName(key) : nullptr;
        if (!value)
            return {};
        if (const auto *object = dynamic_cast<const TJSONObject *>(value))
            return {{object, std::string(key) + '.'}};
        // Several rows share one container, and m_reported keeps the same wrong value from being
        // reported once per row.
        if (m_reported.insert(value).second)
            Error(node, key, value, Instead("objektum", value));
        return {};
    }

    // Every entry, as the position slider can stand on any of them.
    std::vector<TFieldOwnerAt> PositionEntries(const TNodePlace &node, const TJSONObject *item)
    {
        // A positions value that is not an array yields no entries here.
        const auto *positions = item ? dynamic_cast<const TJSONArray *>(item->ByName(PositionsKey)) : nullptr;
        std::vector<TFieldOwnerAt> entries;
        for (int i = 0; positions && i < positions->Count(); ++i) {
            const TJSONStreamClass *entry = positions->ItemAt(i);
            const std::string path = PositionField(i);
            if (const auto *object = dynamic_cast<const TJSONObject *>(entry))
                entries.push_back({object, path + '.'});
            else if (m_reported.insert(entry).second)
                Error(node, path, entry, Instead("objektum", entry));
        }
        return entries;
    }

    void CheckValue(const TNodePlace &node, const TPanelRow &row, const TFieldOwnerAt &owner)
    {
        const TJSONStreamClass *value = owner.Object ? owner.Object->ByName(row.Field.Key) : nullptr;
        // A field the file lacks is not checked.
        if (!value)
            return;
        // A key k inside a scale container is reported as "scale.k".
        const std::string field = owner.Path + row.Field.Key;
        switch (row.Editor) {
        case TRowEditor::Text:
            if (!Is<TJSONString>(value))
                Error(node, field, value, Instead("szöveg", value));
            break;
        case TRowEditor::Words:
            CheckWords(node, field, value);
            break;
        case TRowEditor::Number:
        case TRowEditor::Angle:
        case TRowEditor::Integer:
            // Numbers also get their editor's range checked; any other type is an error.
            if (const auto *number = dynamic_cast<const TJSONNumber *>(value))
                CheckRange(node, field, row.Editor, *number);
            else
                Error(node, field, value, Instead("szám", value));
            break;
        case TRowEditor::CheckBox:
            if (!Is<TJSONBoolean>(value))
                Error(node, field, value, Instead("logikai érték", value));
            break;
        case TRowEditor::Color:
            // A colour of another type shows black, and setting it fails.
            if (!Is<TJSONNumber>(value) && !Is<TJSONHexa>(value))
                Error(node, field, value, Instead("szín", value));
            break;
        default:
            break;
        }
    }

    void CheckWords(const TNodePlace &node, const std::string &field, const TJSONStreamClass *value)
    {
        const auto *words = dynamic_cast<const TJSONArray *>(value);
        if (!words)
            return Error(node, field, value, Instead("tömb", value));
        // Each element that is not a string is reported with its index, as in field[2].
        for (int i = 0; i < words->Count(); ++i) {
            if (!Is<TJSONString>(words->ItemAt(i)))
                Error(node, field + '[' + std::to_string(i) + ']', words->ItemAt(i),
                      Instead("szöveg", words->ItemAt(i)));
        }
    }

    void CheckRange(const TNodePlace &node, const std::string &field, TRowEditor editor, const TJSONNumber &number)
    {
        const double value = number.Value;
        // Dereferenced without a check, so every editor routed here (Number, Angle, Integer) must
        // have a range.
        const TEditorRange range = *EditorRange(editor);
        // A whole-number box shows the value rounded.
        const double shown = editor == TRowEditor::Integer ? std::nearbyint(value) : value;
        // The bounds are inclusive, and a value outside them is only a warning.
        if (shown >= range.Min && shown <= range.Max)
            return;
        Report(TCheckSeverity::Warning, node, field, &number,
               FormatJSONNumber(value) + " a szerkesztő tartományán kívül esik (" + FormatJSONNumber(range.Min) + " … "
                   + FormatJSONNumber(range.Max) + ")");
    }

    // Held by reference, so the root must outlive the checker.
    const TJSONObject &m_root;
    std::vector<TCheckFinding> m_findings;
    // Containers shared by several rows are reported once.
    std::set<const TJSONStreamClass *> m_reported;
};

} // namespace

const char *SeverityText(TCheckSeverity severity)
{
    // Any severity other than Error reads as a warning.
    return severity == TCheckSeverity::Error ? "hiba" : "figyelmeztetés";
}

std::vector<TCheckFinding> CheckDocument(const TJSONObject &root)
{
    // A fresh checker on each call, so m_reported and the findings start empty every time.
    return TDocumentChecker(root).Run();
}
