// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/itemmappoint.h"

#include "kvcore/json/jsonmembers.h"

namespace {

std::optional<TWorldPoint> PointOf(TJSONStreamClass *at)
{
    if (!at)
        return std::nullopt;
    return TWorldPoint{GetNum(at, "x", 0), GetNum(at, "z", 0)};
}

} // namespace

bool ShownOnMap(TItemKind kind)
{
    return ItemKindInfo(kind).MapPlace != TMapPlace::Nowhere;
}

std::optional<TWorldPoint> ItemMapPoint(TItemKind kind, TJSONStreamClass *item, int position)
{
    switch (ItemKindInfo(kind).MapPlace) {
    case TMapPlace::OwnPoint:
        return PointOf(item);
    case TMapPlace::Positions: {
        const TJSONArray *positions = GetArr(item, "position", false);
        return positions && position >= 0 && position < positions->Count() ? PointOf(positions->ItemAt(position))
                                                                           : std::nullopt;
    }
    case TMapPlace::FromTo:
        return PointOf(GetObj(item, position == 0 ? "from" : "to", false));
    case TMapPlace::Nowhere:
        break;
    }
    return std::nullopt;
}

void ShiftOnMap(TItemKind kind, TJSONStreamClass *item, double dx, double dz)
{
    // A member of an unexpected type is left as it is: a copy must not fail
    // on what the map would not show either.
    const auto member = [](TJSONStreamClass *owner, const char *key) {
        const auto *object = dynamic_cast<TJSONObject *>(owner);
        return object ? object->ByName(key) : nullptr;
    };
    const auto shift = [&member, dx, dz](TJSONStreamClass *point) {
        for (const auto &[key, offset] : {std::pair{"x", dx}, std::pair{"z", dz}}) {
            if (auto *number = dynamic_cast<TJSONNumber *>(member(point, key)))
                number->Value += offset;
        }
    };
    switch (ItemKindInfo(kind).MapPlace) {
    case TMapPlace::OwnPoint:
        shift(item);
        break;
    case TMapPlace::Positions:
        if (const auto *positions = dynamic_cast<TJSONArray *>(member(item, "position"))) {
            for (int i = 0; i < positions->Count(); ++i)
                shift(positions->ItemAt(i));
        }
        break;
    case TMapPlace::FromTo:
        shift(member(item, "from"));
        shift(member(item, "to"));
        break;
    case TMapPlace::Nowhere:
        break;
    }
}
