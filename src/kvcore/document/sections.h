// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemkinds.h"
#include "kvcore/json/jsonvalues.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One item of a section as the tree shows it.
struct TItemEntry
{
    TItemKind Kind;
    std::string Caption;
    TJSONString *Key = nullptr; // for members of "buildings" and "vehicle"
    TJSONStreamClass *Value = nullptr;
    std::vector<TItemEntry> Children; // a vehicle's wheels and suspension
};

// The section nodes whose items come from the document, in the order the
// tree is built.
inline constexpr TItemKind ItemSections[] = {TItemKind::BuildingsRoot,   TItemKind::TerrainMRoot,
                                             TItemKind::TeleportsRoot,   TItemKind::VehiclesRoot,
                                             TItemKind::MenuCamerasRoot, TItemKind::HatsRoot};

struct TSectionInfo
{
    TItemKind Item;
    const char *Key; // the section's key in the document root
    TSectionShape Shape;
};

// Where the items of a section node come from, as the item-kind table says.
TSectionInfo SectionInfo(TItemKind section);

// The sub-items that every vehicle shows, in the tree's order: the kind and
// the vehicle's key of the object behind it.
inline constexpr std::pair<TItemKind, const char *> VehicleParts[] = {
    {TItemKind::VehicleWheel, "wheels"},
    {TItemKind::VehicleSuspension, "suspension"},
};

// The items of a section, in document order; none when the section is
// missing. Reading creates nothing: a vehicle's missing "wheels" or
// "suspension" has no entry. A section or entry of the wrong type is an
// invalid type cast.
std::vector<TItemEntry> SectionItems(TJSONObject *document, TItemKind section);
// The same, one at a time: a section of many thousand items is not listed
// whole before it is used.
using TItemVisit = std::function<void(TItemEntry &&)>;
void ForEachSectionItem(TJSONObject *document, TItemKind section, const TItemVisit &visit);
// Gives the document what every save of it holds, where it lacks it: the
// section, empty, and what each of its items needs (a vehicle's "wheels" and
// "suspension", a building's "position" list, a teleport's "from" and "to").
// The document makes these once, when it reads or replaces its values, so
// that what a save writes never depends on what the user looked at. A
// section or part of the wrong type is an invalid type cast.
void MakeMissingParts(TJSONObject *document, TItemKind section);
// The same for every section, each on its own: one of the wrong type leaves
// the others whole. The first failure comes back instead of being thrown.
std::exception_ptr MakeEveryMissingPart(TJSONObject *document);
// The same for one item of the kind, as it joins the document.
void MakeMissingItemParts(TItemKind kind, TJSONStreamClass *item);
// How many items a section holds, creating nothing: none when it is missing
// or of another type.
int SectionSize(const TJSONObject *document, TItemKind section);

// The caption of an item as the tree shows it: its key, its string, its
// "name" or the kind's caption.
std::string ItemCaption(TItemKind kind, TJSONStreamClass *value, const TJSONString *key);
