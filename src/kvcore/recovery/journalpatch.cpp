// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/journalpatch.h"

#include "kvcore/json/jsonclone.h"
#include "kvcore/json/jsonexceptions.h"
#include "kvcore/json/jsonstream.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace {

// The writer sizes its buffer by the last text it wrote or read: a journal's
// small texts must not shrink what the next save reserves.
std::string WriteKeepingHint(const TJSONStreamClass &value)
{
    // The hint is read before the write and put back after it, whatever the write set it to.
    const std::size_t hint = JSONTextSizeHint();
    std::string text = WriteJSON(value, TJSONEncoding::Utf8);
    JSONTextSizeHint() = hint;
    return text;
}

// A step whose place the document lacks throws rather than patching some other place.
[[noreturn]] void Missing()
{
    throw EJSONException("The journal names a place that the document does not have");
}

// The member at the step's index when it has the step's name, else the first
// of that name; -1 when there is none.
int MemberIndex(const TJSONObject &object, const TJournalPatch::TStep &step)
{
    // A step without a name matches no member by name, so only its index can find it.
    const auto named = [&](int index) { return step.Name && object.NameAt(index)->Value == *step.Name; };
    // The index wins when it is in range and, for a named step, the member there still has that
    // name: a step of index 3 and name "a" that meets a member 3 named "b" falls to the search for
    // the first "a".
    if (step.Index >= 0 && step.Index < object.Count() && (!step.Name || named(step.Index)))
        return step.Index;
    if (!step.Name)
        return -1;
    for (int index = 0; index < object.Count(); ++index) {
        if (named(index))
            return index;
    }
    return -1;
}

// Steps down one level, by MemberIndex in an object and by index alone in an array; nullptr for a
// scalar or a place out of range.
TJSONStreamClass *Child(TJSONStreamClass *container, const TJournalPatch::TStep &step)
{
    if (auto *object = JSONAs<TJSONObject>(container)) {
        const int index = MemberIndex(*object, step);
        return index >= 0 ? object->ValueAt(index) : nullptr;
    }
    if (auto *array = JSONAs<TJSONArray>(container))
        return step.Index >= 0 && step.Index < array->Count() ? array->ItemAt(step.Index) : nullptr;
    return nullptr;
}

// Puts the value in the place of the element at index, without moving the
// elements after it: a section holds many thousands.
void ReplaceAt(TJSONList<TJSONStreamClass> &list, int index, std::unique_ptr<TJSONStreamClass> value)
{
    // For index 2 of 5 elements the new value goes to 5, trades places with 2, and the old value,
    // now at 5, is deleted.
    list.Add(std::move(value));
    const int last = list.Count() - 1;
    list.Exchange(index, last);
    list.Delete(last);
}

std::unique_ptr<TJSONStreamClass> ReadValue(const std::string &text, TJSONStreamClass *parent)
{
    // A lone value is read as the only member of a wrapping object, so any JSON value reads with
    // the object reader; a text that gives anything but one member is refused.
    TJSONObject holder(nullptr);
    ReadJSON(holder, "{\"v\":" + text + "}", TJSONEncoding::Utf8);
    if (holder.Count() != 1)
        Missing();
    // The value is cloned with the container as its parent, so that it can be placed in the
    // document.
    return CloneJSON(*holder.ValueAt(0), parent);
}

} // namespace

// Walks up the Parent links from the value, noting each index, then reverses them so the path runs
// from the root down; a value its parent does not hold, or whose chain does not end at root, gives
// nothing.
std::optional<TJournalPatch> TJournalPatch::Of(const TJSONObject &root, const TJSONStreamClass &value)
{
    TJournalPatch patch;
    const TJSONStreamClass *at = &value;
    for (; at->Parent; at = at->Parent) {
        const int index = IndexInParent(*at);
        if (index < 0)
            return std::nullopt;
        TStep place{index, std::nullopt};
        if (const auto *object = JSONAs<TJSONObject>(at->Parent))
            place.Name = object->NameAt(index)->Value;
        patch.Path.push_back(std::move(place));
    }
    if (at != &root)
        return std::nullopt;
    std::reverse(patch.Path.begin(), patch.Path.end());
    patch.Text = WriteKeepingHint(value);
    return patch;
}

TJournalPatch TJournalPatch::OfRootMember(const TJSONObject &root, const std::string &name)
{
    TJournalPatch patch;
    // Index -1 makes ApplyTo find the member by name alone.
    patch.Path.push_back({-1, name});
    if (const TJSONStreamClass *value = root.Find(name, true))
        patch.Text = WriteKeepingHint(*value);
    else
        patch.Absent = true;
    return patch;
}

void TJournalPatch::ApplyTo(std::unique_ptr<TJSONObject> &root) const
{
    // An empty path carries the whole document, which replaces the root instead of being patched
    // into it.
    if (Path.empty()) {
        auto whole = std::make_unique<TJSONObject>(nullptr);
        ReadJSON(*whole, Text, TJSONEncoding::Utf8);
        root = std::move(whole);
        return;
    }
    TJSONStreamClass *container = root.get();
    // Every step but the last leads down to the container; the last names the place within it.
    for (auto step = Path.begin(); step + 1 != Path.end(); ++step) {
        container = Child(container, *step);
        if (!container)
            Missing();
    }
    const TStep &last = Path.back();
    if (auto *object = JSONAs<TJSONObject>(container)) {
        // The member's name may be what the change gave it: its place decides.
        const int index = last.Index >= 0 && last.Index < object->Count() ? last.Index : MemberIndex(*object, last);
        // Names and values are deleted at the same index so the two lists stay paired; a member
        // already gone leaves nothing to do.
        if (Absent) {
            if (index >= 0) {
                object->Names.Delete(index);
                object->Values.Delete(index);
            }
            return;
        }
        // An unnamed step cannot add a member, so a place it does not find is an error.
        if (!last.Name && index < 0)
            Missing();
        auto value = ReadValue(Text, object);
        // A named member that is not found is appended at the end, name and value together.
        if (index < 0) {
            object->Names.Add(std::make_unique<TJSONString>(object, *last.Name));
            object->Values.Add(std::move(value));
            return;
        }
        ReplaceAt(object->Values, index, std::move(value));
        // The name is written back too, since the member found by index may carry another name.
        if (last.Name)
            object->NameAt(index)->Value = *last.Name;
        return;
    }
    auto *array = JSONAs<TJSONArray>(container);
    // In an array only an index in range is a place, and Absent has no meaning there.
    if (!array || Absent || last.Index < 0 || last.Index >= array->Count())
        Missing();
    ReplaceAt(array->Items, last.Index, ReadValue(Text, array));
}

QByteArray TJournalStep::Encode() const
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The layout is: time in ms since the epoch, patch count, then for each patch its depth, each
    // step's index, name flag and name bytes, then Absent and the text; Decode reads the same
    // order.
    out << Time.toMSecsSinceEpoch() << quint32(Patches.size());
    for (const TJournalPatch &patch : Patches) {
        out << quint32(patch.Path.size());
        for (const TJournalPatch::TStep &step : patch.Path)
            out << qint32(step.Index) << step.Name.has_value() << QByteArray::fromStdString(step.Name.value_or(""));
        out << patch.Absent << QByteArray::fromStdString(patch.Text);
    }
    return payload;
}

std::optional<TJournalStep> TJournalStep::Decode(const QByteArray &payload)
{
    QDataStream in(payload);
    qint64 time = 0;
    quint32 count = 0;
    in >> time >> count;
    TJournalStep step{QDateTime::fromMSecsSinceEpoch(time), {}};
    // The loops stop once the stream fails, so a huge count read from damaged bytes does not run
    // on.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TJournalPatch patch;
        quint32 depth = 0;
        in >> depth;
        for (quint32 d = 0; d < depth && in.status() == QDataStream::Ok; ++d) {
            qint32 index = 0;
            bool named = false;
            QByteArray name;
            in >> index >> named >> name;
            TJournalPatch::TStep place{index, std::nullopt};
            if (named)
                place.Name = name.toStdString();
            patch.Path.push_back(std::move(place));
        }
        QByteArray text;
        in >> patch.Absent >> text;
        patch.Text = text.toStdString();
        step.Patches.push_back(std::move(patch));
    }
    // A short read or bytes left over refuse the whole step.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return step;
}
