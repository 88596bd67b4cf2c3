// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <string>
#include <string_view>
#include <unordered_map>

// An object's members by key, matched as ByName matches them (ASCII letters
// folded, the first of equal keys wins), for many look-ups in a large object
// without a search through all its members each time. Members appended to
// the object afterwards are added with Add.
class TJSONNameIndex
{
public:
    explicit TJSONNameIndex(const TJSONObject *object)
    {
        const int count = object ? object->Count() : 0;
        m_members.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            m_members.try_emplace(AsciiLowered(object->NameAt(i)->Value), object->ValueAt(i));
    }

    TJSONStreamClass *Find(std::string_view name) const
    {
        const auto member = m_members.find(AsciiLowered(std::string(name)));
        return member == m_members.end() ? nullptr : member->second;
    }

    void Add(std::string_view name, TJSONStreamClass *value)
    {
        m_members.try_emplace(AsciiLowered(std::string(name)), value);
    }

private:
    std::unordered_map<std::string, TJSONStreamClass *> m_members;
};
