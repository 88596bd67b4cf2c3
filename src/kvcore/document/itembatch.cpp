// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/itembatch.h"

#include "kvcore/json/jsonnameindex.h"

#include "kvcore/json/jsonclone.h"
#include "kvcore/json/jsonstream.h"

#include <algorithm>

namespace {

// The two members of a batch object: the section's key and its items.
constexpr const char *KindKey = "kind";
constexpr const char *ItemsKey = "items";

// The sections whose items can be added and removed: only those can be pasted.
std::optional<TItemKind> SectionOfKey(std::string_view key)
{
    // Returns the first section whose key matches and whose items are removable.
    for (const TItemKind section : ItemSections) {
        const TSectionInfo info = SectionInfo(section);
        if (key == info.Key && ItemKindInfo(info.Item).Removable)
            return section;
    }
    return std::nullopt;
}

bool HoldsOnly(const TJSONList<TJSONStreamClass> &values, bool strings)
{
    for (int i = 0; i < values.Count(); ++i) {
        const TJSONStreamClass *value = values.At(i);
        if (strings ? !dynamic_cast<const TJSONString *>(value) : !dynamic_cast<const TJSONObject *>(value))
            return false;
    }
    // An empty list fails, so a batch with no items is refused.
    return values.Count() > 0;
}

bool HasSectionShape(const TJSONStreamClass *items, TSectionShape shape)
{
    // A keyed section is an object of objects. The other shapes are an array of strings or an
    // array of objects. A missing items value fails both casts.
    if (shape == TSectionShape::Keyed) {
        const auto *object = dynamic_cast<const TJSONObject *>(items);
        return object && HoldsOnly(object->Values, false);
    }
    const auto *array = dynamic_cast<const TJSONArray *>(items);
    return array && HoldsOnly(array->Items, shape == TSectionShape::Strings);
}

bool IsNumberSuffix(std::string_view text)
{
    // Only a non-empty run of ASCII digits counts, so the suffix of "Tower_" does not.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// items must be non-empty. The section comes from the first item. The clones make the batch
// independent of the document.
TItemBatch::TItemBatch(const std::vector<TItemEntry> &items)
    : m_root(std::make_unique<TJSONObject>(nullptr))
    , m_section(*ItemKindInfo(items.front().Kind).Section)
{
    const TSectionInfo info = SectionInfo(m_section);
    m_root->Append(KindKey, std::make_unique<TJSONString>(m_root.get(), info.Key));
    if (info.Shape == TSectionShape::Keyed) {
        auto *holder = m_root->Append(ItemsKey, std::make_unique<TJSONObject>(m_root.get()));
        for (const TItemEntry &item : items)
            holder->Append(item.Key->Value, CloneJSON(*item.Value, holder));
    } else {
        auto *holder = m_root->Append(ItemsKey, std::make_unique<TJSONArray>(m_root.get()));
        for (const TItemEntry &item : items)
            holder->Items.Add(CloneJSON(*item.Value, holder));
    }
}

TItemBatch::TItemBatch(std::unique_ptr<TJSONObject> root, TItemKind section)
    : m_root(std::move(root))
    , m_section(section)
{}

std::optional<TItemBatch> TItemBatch::FromText(std::string_view text, std::string *why)
{
    // Stores the reason when the caller asked for one. The reasons are shown to the user, in
    // Hungarian.
    const auto refuse = [why](std::string reason) {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    auto root = std::make_unique<TJSONObject>(nullptr);
    try {
        // Text the reader passes over (after the batch, \u escapes) would be
        // lost without a word: not a batch.
        if (ReadJSON(*root, text).SaveLosesText())
            return refuse("olvasáskor szöveg veszne el");
    } catch (const std::exception &) {
        return refuse("nem JSON szöveg");
    }
    // The reader keeps both of two equal keys; which one was meant is not
    // for the editor to guess.
    int kinds = 0;
    for (int i = 0; i < root->Count(); ++i)
        kinds += root->NameAt(i)->Value == KindKey;
    if (kinds > 1)
        return refuse("kétszer áll benne „kind”");
    const TJSONStreamClass *kindValue = root->Find(KindKey, true);
    if (!kindValue)
        return refuse("a „kind” hiányzik");
    const auto *kind = dynamic_cast<const TJSONString *>(kindValue);
    if (!kind)
        return refuse("a „kind” nem szöveg");
    const std::optional<TItemKind> section = SectionOfKey(kind->Value);
    if (!section)
        return refuse("„" + kind->Value + "” elemei nem illeszthetők be");
    // A missing "items" member fails the shape check as well.
    if (!HasSectionShape(root->Find(ItemsKey, true), SectionInfo(*section).Shape))
        return refuse("az „items” nem „" + kind->Value + "” elemeket tartalmaz");
    return TItemBatch(std::move(root), *section);
}

TJSONStreamClass *TItemBatch::Items() const
{
    return m_root->Find(ItemsKey, true);
}

std::string TItemBatch::Text() const
{
    return WriteJSON(*m_root);
}

int TItemBatch::Count() const
{
    if (const auto *object = dynamic_cast<const TJSONObject *>(Items()))
        return object->Count();
    // Both constructors guarantee that the items are an object or an array.
    return static_cast<const TJSONArray *>(Items())->Count();
}

std::string TItemBatch::KeyAt(int index) const
{
    if (const auto *object = dynamic_cast<const TJSONObject *>(Items()))
        return object->NameAt(index)->Value;
    // Items of an array section have no keys.
    return {};
}

const TJSONStreamClass &TItemBatch::ValueAt(int index) const
{
    if (const auto *object = dynamic_cast<const TJSONObject *>(Items()))
        return *object->ValueAt(index);
    return *static_cast<const TJSONArray *>(Items())->ItemAt(index);
}

std::string PasteRefusal(const TJSONObject &root, const TItemBatch &batch)
{
    const TSectionInfo info = SectionInfo(batch.Section());
    const TJSONStreamClass *section = root.ByName(info.Key);
    // There is no refusal when the file lacks the section or holds it in the container its shape
    // needs.
    const bool fits = !section
                      || (info.Shape == TSectionShape::Keyed ? dynamic_cast<const TJSONObject *>(section) != nullptr
                                                             : dynamic_cast<const TJSONArray *>(section) != nullptr);
    if (fits)
        return {};
    return std::string("a fájlban a „") + info.Key + "” nem "
           + (info.Shape == TSectionShape::Keyed ? "objektum" : "tömb") + ", így nem kaphat elemeket";
}

bool TItemBatch::EachHasItsEqualIn(const TJSONStreamClass &section) const
{
    // Values are compared by their written form, so member order and number formatting count.
    const auto text = [](const TJSONStreamClass &value) {
        TJSONWriteStream stream;
        value.WriteToStream(stream);
        return std::move(stream.Bytes);
    };
    if (const auto *keyed = dynamic_cast<const TJSONObject *>(&section)) {
        // Thousands of keys looked up in a section of as many.
        const TJSONNameIndex index(keyed);
        for (int i = 0; i < Count(); ++i) {
            const TJSONStreamClass *original = index.Find(KeyAt(i));
            if (!original || text(*original) != text(ValueAt(i)))
                return false;
        }
        return true;
    }
    const auto *listed = dynamic_cast<const TJSONArray *>(&section);
    if (!listed)
        return false;
    // A set of the section's written entries. Duplicate entries in the batch all match the same
    // one.
    std::unordered_set<std::string> present;
    for (int i = 0; i < listed->Count(); ++i)
        present.insert(text(*listed->ItemAt(i)));
    for (int i = 0; i < Count(); ++i) {
        if (!present.contains(text(ValueAt(i))))
            return false;
    }
    return true;
}

// Keys are held ASCII-lowercased, so taken keys are compared without regard to ASCII case.
TFreeKeys::TFreeKeys(std::unordered_set<std::string> takenLowered)
    : m_takenLowered(std::move(takenLowered))
{}

std::string TFreeKeys::Take(const std::string &key)
{
    // A free key is returned unchanged and is reserved.
    if (m_takenLowered.insert(AsciiLowered(key)).second)
        return key;
    // A copy of "Tower_2" is "Tower_3", not "Tower_2_2".
    std::string base = key;
    const std::size_t underscore = key.rfind('_');
    if (underscore != std::string::npos && IsNumberSuffix(std::string_view(key).substr(underscore + 1)))
        base = key.substr(0, underscore);
    // A counter is kept per lowered base, starting at 2. With "tower" and "tower_2" taken,
    // Take("Tower_2") tries "Tower_2", then returns "Tower_3" and leaves the counter at 4, where
    // the next copy of "Tower" starts.
    int &number = m_nextNumber.try_emplace(AsciiLowered(base), 2).first->second;
    for (;; ++number) {
        std::string candidate = base + '_' + std::to_string(number);
        if (m_takenLowered.insert(AsciiLowered(candidate)).second) {
            ++number;
            return candidate;
        }
    }
}
