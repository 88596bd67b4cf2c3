// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "jsontestutil.h"
#include "kvcore/document/itembatch.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/json/jsonmembers.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <stdexcept>

// Every kind of step the document takes, on a small document that has
// something for each: for suites about what steps do to the document and
// what follows them.
namespace DocumentSteps {

// Three hats, two vehicles (one with a scale), two buildings (the first
// with two positions), two teleports (the second without ends) and one
// terrain modifier: every kind of step has something to work on, and
// several items where a step takes several. The file lacks what the reading
// makes (two sections, the vehicles' parts, the second teleport's ends), and
// the fog and the light, which only an edit of theirs makes.
inline const QByteArray Document =
    "{\"hats\" : [\"a\", \"b\", \"c\"], \"vehicle\" : {\"V\" : {\"effect\" : false}, \"W\" : {\"scale\" : {\"x\" : "
    "2}}},"
    " \"buildings\" : {\"H\" : {\"zone\" : \"a\", \"scalex\" : 2, \"position\" : [{\"x\" : 1, \"y\" : 0, \"z\" : 1},"
    " {\"x\" : 2, \"y\" : 0, \"z\" : 2}]}, \"K\" : {\"position\" : [{\"x\" : 3, \"y\" : 0, \"z\" : 3}]}},"
    " \"teleports\" : [{\"name\" : \"T\", \"from\" : {\"x\" : 0, \"z\" : 0}, \"to\" : {\"x\" : 0, \"z\" : -40}},"
    " {\"name\" : \"U\"}], \"terrain_modifiers\" : [{\"name\" : \"M\", \"x\" : 1, \"y\" : 0, \"z\" : 1, \"radius\" : "
    "15}]}";

// Looks up the row for a kind and a tag, and throws std::logic_error when there is none. A step
// that names a tag its kind lacks fails at once instead of dereferencing null.
inline const TPanelRow &Row(TItemKind kind, int tag)
{
    const TPanelRow *row = PanelRow(kind, tag);
    if (!row)
        throw std::logic_error("no panel row for the tag");
    return *row;
}

using TStep = std::function<void(TKVDocument &)>;

// Finds the item at an index of a root section. Array sections (hats, teleports,
// terrain_modifiers) index their elements. Keyed sections (vehicle, buildings) count their values
// in order, so "buildings", 1 is K.
inline TJSONStreamClass *ItemAt(const TKVDocument &document, const char *section, int index)
{
    TJSONStreamClass *items = document.Root()->ByName(section);
    if (auto *array = dynamic_cast<TJSONArray *>(items))
        return array->ItemAt(index);
    return JSONCast<TJSONObject>(items)->ValueAt(index);
}

inline void SelectItem(TKVDocument &document, const char *section, int index)
{
    // Selects the item through the selection the document builds for it, so the selection is the
    // one the document itself would make.
    document.Select(*document.SelectionOf(ItemAt(document, section, index)));
}

// The first index is the current item, the others are selected beside it.
inline void SelectSeveral(TKVDocument &document, const char *section, const QList<int> &indexes, int position = 0)
{
    // The items stay in the order of the indexes, so the first index becomes the current item.
    std::vector<TJSONStreamClass *> items;
    for (const int index : indexes)
        items.push_back(ItemAt(document, section, index));
    // The current selection is the first item's own, with its Position replaced by the caller's (0
    // unless given).
    TSelection current = *document.SelectionOf(items.front());
    current.Position = position;
    document.SelectItems(current, items);
}

// Every kind of step the document takes, from the fixture's document.
inline const std::map<QString, TStep> &Steps()
{
    // The map is built on the first call and shared by every later one. Each step expects a
    // document read from Document and changes whatever document it is handed.
    static const std::map<QString, TStep> steps = {
        {QStringLiteral("key typed"),
         [](TKVDocument &d) {
             SelectItem(d, "buildings", 0);
             // Two edits of the same field one after the other ("Hx", then "Hxy"), as successive
             // keystrokes make them.
             d.EditField(Row(TItemKind::Building, PanelTags::Name), std::string("Hx"));
             d.EditField(Row(TItemKind::Building, PanelTags::Name), std::string("Hxy"));
         }},
        {QStringLiteral("words typed"),
         [](TKVDocument &d) {
             SelectItem(d, "buildings", 1);
             d.EditField(Row(TItemKind::Building, 201), std::string("zaj"));
         }},
        {QStringLiteral("hat typed"),
         [](TKVDocument &d) {
             SelectItem(d, "hats", 1);
             d.EditField(Row(TItemKind::Hat, PanelTags::Name), std::string("sapka"));
         }},
        {QStringLiteral("number held in range"),
         [](TKVDocument &d) {
             SelectItem(d, "terrain_modifiers", 0);
             // A value far above the modifier's radius of 15, for what the step's key names.
             d.EditNumber(PanelTags::Radius, 1e6);
         }},
        {QStringLiteral("check box"),
         [](TKVDocument &d) {
             SelectItem(d, "vehicle", 0);
             d.EditField(Row(TItemKind::Vehicle, 1), true, false);
         }},
        {QStringLiteral("colour added"),
         [](TKVDocument &d) {
             // The fixture has no fog, so this edit works on a part that does not exist yet.
             d.Select({TItemKind::Fog});
             d.EditField(Row(TItemKind::Fog, 1), std::uint32_t{0xFF123456}, false);
         }},
        {QStringLiteral("scale made by its first edit"),
         [](TKVDocument &d) {
             SelectItem(d, "vehicle", 0);
             // Both edits go to V, which has no scale in the fixture. The second edit finds
             // whatever the first one made.
             d.EditField(Row(TItemKind::Vehicle, 110), 3.0);
             d.EditField(Row(TItemKind::Vehicle, 110), 35.0);
         }},
        {QStringLiteral("light made by its first edit"),
         [](TKVDocument &d) {
             d.Select({TItemKind::Light});
             d.EditField(Row(TItemKind::Light, 2), std::uint32_t{0xFF0000FF}, false);
         }},
        {QStringLiteral("position list made by its first position"),
         [](TKVDocument &d) {
             // Selects V's "wheels" object, which the file lacks, and adds its first position.
             d.Select(*d.SelectionOf(GetObj(ItemAt(d, "vehicle", 0), "wheels", false)));
             d.AddPosition(1, 2);
         }},
        {QStringLiteral("several items duplicated"),
         [](TKVDocument &d) {
             // H and K are duplicated together, in one call.
             SelectSeveral(d, "buildings", {0, 1});
             d.DuplicateItems();
         }},
        {QStringLiteral("several items pasted onto taken keys"),
         [](TKVDocument &d) {
             // K is current with H beside it. Pasting the selection's own batch gives every pasted
             // item a key that is already taken.
             SelectSeveral(d, "buildings", {1, 0});
             d.PasteItems(TItemBatch(d.SelectedItems()));
         }},
        {QStringLiteral("several items removed"),
         [](TKVDocument &d) {
             // U is current with T beside it, so both teleports go. U is the one without ends.
             SelectSeveral(d, "teleports", {1, 0});
             d.RemoveItems(QStringLiteral("Törlés"));
         }},
        {QStringLiteral("several items apart removed"),
         [](TKVDocument &d) {
             // Hats c and a are removed while b, between them, stays.
             SelectSeveral(d, "hats", {2, 0});
             d.RemoveItems(QStringLiteral("Törlés"));
         }},
        {QStringLiteral("several items moved"),
         [](TKVDocument &d) {
             SelectSeveral(d, "buildings", {0, 1});
             // BeginStep and EndStep bracket both X edits, so they count as one step. The first
             // edit goes to the current item H (11); the second names K explicitly (13).
             d.BeginStep(QStringLiteral("Kattintás"));
             d.EditNumber(PanelTags::X, 11);
             d.EditNumber(PanelTags::X, 13, ItemAt(d, "buildings", 1));
             d.EndStep();
         }},
        {QStringLiteral("several items edited"),
         [](TKVDocument &d) {
             // W, which has a scale, is current and V, which has none, is beside it. A single edit
             // reaches both.
             SelectSeveral(d, "vehicle", {1, 0});
             d.EditField(Row(TItemKind::Vehicle, 111), 4.0);
         }},
        {QStringLiteral("root field typed"),
         [](TKVDocument &d) {
             // The buildings' root node is selected, so the numeric edit goes to a field of the
             // section itself, not an item.
             d.Select({TItemKind::BuildingsRoot});
             d.EditNumber(1, 12.5);
         }},
        {QStringLiteral("position added"),
         [](TKVDocument &d) {
             SelectItem(d, "buildings", 1);
             // K, which has one position, gets a second.
             d.AddPosition(5.5, -7);
         }},
        {QStringLiteral("position removed"),
         [](TKVDocument &d) {
             SelectItem(d, "buildings", 0);
             // H's first of its two positions is made current and then removed, leaving one.
             d.SetPosition(0);
             d.RemovePosition();
         }},
        {QStringLiteral("item added"),
         [](TKVDocument &d) {
             // Adds a teleport from the teleports' root node.
             d.Select({TItemKind::TeleportsRoot});
             d.AddItem(4, 4);
         }},
        {QStringLiteral("keyed item removed"),
         [](TKVDocument &d) {
             SelectItem(d, "buildings", 0);
             // H is removed from the keyed buildings section, leaving K.
             d.RemoveItem();
         }},
        {QStringLiteral("items swapped"),
         [](TKVDocument &d) { d.SwapItems(ItemAt(d, "buildings", 0), ItemAt(d, "buildings", 1)); }},
        {QStringLiteral("every value replaced"),
         [](TKVDocument &d) { d.ReplaceRoot(ParsedObject("{\"hats\" : [\"z\"]}")); }},
        {QStringLiteral("step of several edits"),
         [](TKVDocument &d) {
             SelectItem(d, "buildings", 0);
             // A position, a number edit and the removal of the same building fall in one step, so
             // the step ends with the item it edited gone.
             d.BeginStep(QStringLiteral("Kattintás"));
             d.AddPosition(9, 9);
             d.EditNumber(PanelTags::X, 10);
             d.RemoveItem();
             d.EndStep();
         }},
    };
    // Returns the same map on every call.
    return steps;
}

} // namespace DocumentSteps
