// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonexceptions.h"
#include "kvcore/json/jsonreadnotes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class TJSONReadStream;
class TJSONWriteStream;

// Blocks from the value allocator (jsonallocator.cpp), which also holds the
// lists' small arrays: a document's many small containers then cost no heap
// allocation each. Larger blocks come from the heap.
void *TakeValueBlock(std::size_t size);
void ReleaseValueBlock(void *block, std::size_t size);

template<class T>
struct TValueBlockAllocator
{
    using value_type = T;
    TValueBlockAllocator() = default;
    template<class U>
    TValueBlockAllocator(const TValueBlockAllocator<U> &)
    {}
    T *allocate(std::size_t count) { return static_cast<T *>(TakeValueBlock(count * sizeof(T))); }
    void deallocate(T *block, std::size_t count) { ReleaseValueBlock(block, count * sizeof(T)); }
    friend bool operator==(const TValueBlockAllocator &, const TValueBlockAllocator &) { return true; }
};

// An ordered list that owns its elements: deleting, removing or clearing an
// element frees it.
template<class T>
class TJSONList
{
public:
    int Count() const { return static_cast<int>(m_items.size()); }

    T *At(int index) const
    {
        if (index < 0 || index >= Count())
            throw EJSONArrayException(JSONMessages::IndexOutOfBounds(index));
        return m_items[static_cast<size_t>(index)].get();
    }

    template<class U>
    U *Add(std::unique_ptr<U> item)
    {
        // Most containers of a data file hold a few values: skip the
        // vector's first growth steps.
        if (m_items.capacity() == 0)
            m_items.reserve(4);
        U *raw = item.get();
        m_items.push_back(std::move(item));
        return raw;
    }

    // Room for count items without growing, for a container whose size is known.
    void Reserve(int count) { m_items.reserve(static_cast<std::size_t>(count)); }

    template<class U>
    U *Insert(int index, std::unique_ptr<U> item)
    {
        if (index < 0 || index > Count())
            throw EJSONArrayException(JSONMessages::IndexOutOfBounds(index));
        U *raw = item.get();
        m_items.insert(m_items.begin() + index, std::move(item));
        return raw;
    }

    void Delete(int index)
    {
        At(index);
        m_items.erase(m_items.begin() + index);
    }

    // Takes the element out without freeing it, for a caller that may put it back.
    std::unique_ptr<T> Take(int index)
    {
        At(index);
        std::unique_ptr<T> item = std::move(m_items[static_cast<size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        return item;
    }

    // Puts the items in at index, in their order, with one move of those after.
    void InsertRange(int index, std::vector<std::unique_ptr<T>> items)
    {
        if (index < 0 || index > Count())
            throw EJSONArrayException(JSONMessages::IndexOutOfBounds(index));
        m_items.insert(m_items.begin() + index, std::make_move_iterator(items.begin()),
                       std::make_move_iterator(items.end()));
    }

    // Takes count elements from index on out without freeing them.
    std::vector<std::unique_ptr<T>> TakeRange(int index, int count)
    {
        At(index);
        At(index + count - 1);
        const auto first = m_items.begin() + index;
        std::vector<std::unique_ptr<T>> taken(std::make_move_iterator(first), std::make_move_iterator(first + count));
        m_items.erase(first, first + count);
        return taken;
    }

    // Frees the element and returns the index it had, or -1 when it is not here.
    int Remove(const T *item)
    {
        const int index = IndexOf(item);
        if (index >= 0)
            m_items.erase(m_items.begin() + index);
        return index;
    }

    int IndexOf(const T *item) const
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].get() == item)
                return static_cast<int>(i);
        }
        return -1;
    }

    void Exchange(int first, int second)
    {
        At(first);
        At(second);
        std::swap(m_items[static_cast<size_t>(first)], m_items[static_cast<size_t>(second)]);
    }

    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<T>, TValueBlockAllocator<std::unique_ptr<T>>> m_items;
};

class TJSONClass
{
public:
    TJSONClass() = default;
    TJSONClass(const TJSONClass &) = delete;
    TJSONClass &operator=(const TJSONClass &) = delete;
    virtual ~TJSONClass() = default;
};

class TJSONStreamClass : public TJSONClass
{
public:
    explicit TJSONStreamClass(TJSONStreamClass *parent)
        : Parent(parent)
    {}

    // A large document holds millions of values: they come from the value
    // allocator (jsonallocator.cpp), not one by one from the heap.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);

    // Replaces the content with the value that starts at the stream's position.
    virtual void ReadFromStream(TJSONReadStream &stream) = 0;
    virtual void WriteToStream(TJSONWriteStream &stream) const = 0;

    // Reads the file as ReadJSON reads text, with what it passed over.
    TJSONReadNotes LoadFromFile(const QString &fileName, TJSONEncoding encoding = TJSONEncoding::Utf8);
    void SaveToFile(const QString &fileName, TJSONEncoding encoding = TJSONEncoding::Utf8) const;

    // The containing object or array; nullptr for a root. Never owning.
    TJSONStreamClass *const Parent;
};

class TJSONString final : public TJSONStreamClass
{
public:
    explicit TJSONString(TJSONStreamClass *parent, std::string value = {})
        : TJSONStreamClass(parent)
        , Value(std::move(value))
    {}
    void ReadFromStream(TJSONReadStream &stream) override;
    void WriteToStream(TJSONWriteStream &stream) const override;

    std::string Value; // UTF-8 in memory
};

class TJSONNumber final : public TJSONStreamClass
{
public:
    explicit TJSONNumber(TJSONStreamClass *parent, double value = 0)
        : TJSONStreamClass(parent)
        , Value(value)
    {}
    void ReadFromStream(TJSONReadStream &stream) override;
    void WriteToStream(TJSONWriteStream &stream) const override;

    double Value;
};

class TJSONBoolean final : public TJSONStreamClass
{
public:
    explicit TJSONBoolean(TJSONStreamClass *parent, bool value = false)
        : TJSONStreamClass(parent)
        , Value(value)
    {}
    void ReadFromStream(TJSONReadStream &stream) override;
    void WriteToStream(TJSONWriteStream &stream) const override;

    bool Value;
};

class TJSONHexa final : public TJSONStreamClass
{
public:
    explicit TJSONHexa(TJSONStreamClass *parent, std::uint32_t value = 0)
        : TJSONStreamClass(parent)
        , Value(value)
    {}
    void ReadFromStream(TJSONReadStream &stream) override;
    void WriteToStream(TJSONWriteStream &stream) const override;

    // Byte 0 is the least significant.
    std::uint8_t ByteAt(int index) const;

    std::uint32_t Value;
};

class TJSONNull final : public TJSONStreamClass
{
public:
    explicit TJSONNull(TJSONStreamClass *parent)
        : TJSONStreamClass(parent)
    {}
    void ReadFromStream(TJSONReadStream &stream) override;
    void WriteToStream(TJSONWriteStream &stream) const override;
};

class TJSONObject final : public TJSONStreamClass
{
public:
    explicit TJSONObject(TJSONStreamClass *parent)
        : TJSONStreamClass(parent)
    {}
    void ReadFromStream(TJSONReadStream &stream) override;
    void WriteToStream(TJSONWriteStream &stream) const override;

    int Count() const;
    TJSONString *NameAt(int index) const { return Names.At(index); }
    TJSONStreamClass *ValueAt(int index) const { return Values.At(index); }

    // The value of the first member whose key equals name; without
    // caseSensitive only ASCII letters are folded.
    TJSONStreamClass *Find(std::string_view name, bool caseSensitive) const;
    TJSONStreamClass *ByName(std::string_view name) const { return Find(name, false); }

    // Appends a member; the caller builds the value with this object as parent.
    template<class U>
    U *Append(std::string_view key, std::unique_ptr<U> value)
    {
        Names.Add(std::make_unique<TJSONString>(this, std::string(key)));
        return Values.Add(std::move(value));
    }

    // Parallel lists: member i is Names[i] with Values[i].
    TJSONList<TJSONString> Names;
    TJSONList<TJSONStreamClass> Values;
};

class TJSONArray final : public TJSONStreamClass
{
public:
    explicit TJSONArray(TJSONStreamClass *parent)
        : TJSONStreamClass(parent)
    {}
    void ReadFromStream(TJSONReadStream &stream) override;
    void WriteToStream(TJSONWriteStream &stream) const override;

    int Count() const { return Items.Count(); }
    TJSONStreamClass *ItemAt(int index) const { return Items.At(index); }

    TJSONList<TJSONStreamClass> Items;
};

// Keys are compared with only the ASCII letters folded, as ByName does.
inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline std::string AsciiLowered(std::string text)
{
    for (char &c : text)
        c = AsciiLower(c);
    return text;
}

// Where a value stands among its parent's members or elements; -1 for a
// root.
inline int IndexInParent(const TJSONStreamClass &value)
{
    if (const auto *object = dynamic_cast<const TJSONObject *>(value.Parent))
        return object->Values.IndexOf(&value);
    if (const auto *array = dynamic_cast<const TJSONArray *>(value.Parent))
        return array->Items.IndexOf(&value);
    return -1;
}

// The value as the class T, or nullptr when it is of another class. The
// value classes are final, so their exact type decides: a fraction of a
// dynamic_cast's cost, which the look-ups through a large document add up.
template<class T, class Value>
auto *JSONAs(Value *value)
{
    using Target = std::conditional_t<std::is_const_v<Value>, const T, T>;
    if constexpr (std::is_final_v<T>)
        return value && typeid(*value) == typeid(T) ? static_cast<Target *>(value) : nullptr;
    else
        return dynamic_cast<Target *>(value);
}

// The checked downcast of the member access functions: a value of another
// class, or none at all, is an invalid type cast.
template<class T>
T *JSONCast(TJSONStreamClass *value)
{
    auto *result = JSONAs<T>(value);
    if (!result)
        throw EInvalidCast();
    return result;
}
