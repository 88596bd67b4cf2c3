// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonexceptions.h"
#include "kvcore/json/jsonplaces.h"
#include "kvcore/json/jsonreadnotes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A read cursor over bytes held in memory; the reader looks ahead and steps
// back, so files are read whole before parsing.
class TJSONReadStream
{
public:
    // Deeper input is rejected instead of exhausting the call stack.
    static constexpr int MaxDepth = 1000;

    // places: where each value read is noted, when not nullptr.
    explicit TJSONReadStream(std::string_view bytes, TJSONEncoding encoding = TJSONEncoding::Utf8,
                             TJSONPlaces *places = nullptr)
        : m_begin(bytes.data())
        , m_pos(bytes.data())
        , m_end(bytes.data() + bytes.size())
        , m_encoding(encoding)
        , m_places(places)
    {}

    // How the text holds its strings.
    TJSONEncoding Encoding() const { return m_encoding; }

    bool AtEnd() const { return m_pos == m_end; }
    std::size_t Position() const { return static_cast<std::size_t>(m_pos - m_begin); }
    std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_pos); }
    const char *Current() const { return m_pos; }

    template<class E = EJSONException>
    char ReadByte()
    {
        if (m_pos == m_end)
            throw E(JSONMessages::ReadBeyondEnd);
        return *m_pos++;
    }

    void StepBack(std::size_t count = 1) { m_pos -= count; }

    template<class E = EJSONException>
    void Skip(std::size_t count)
    {
        if (Remaining() < count)
            throw E(JSONMessages::ReadBeyondEnd);
        m_pos += count;
    }

    void Advance(std::size_t count) { m_pos += count; }

    // A failure at the byte that caused it, as compilers point, not where
    // reading stopped.
    template<class E>
    [[noreturn]] static void FailAt(std::size_t offset, std::string message)
    {
        E error(std::move(message));
        error.Offset = offset;
        throw error;
    }
    // A failure at the byte just read.
    template<class E>
    [[noreturn]] void FailAtLastByte(std::string message) const
    {
        FailAt<E>(Position() - 1, std::move(message));
    }

    void NotePlace(const TJSONStreamClass *value, std::size_t offset)
    {
        if (m_places)
            m_places->Note(value, offset);
    }

    // Where the first escape that the reader drops began, if any.
    void NoteDroppedEscape(std::size_t offset)
    {
        if (!m_droppedEscape)
            m_droppedEscape = offset;
    }
    std::optional<std::size_t> FirstDroppedEscape() const { return m_droppedEscape; }

    static bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // Moves past whitespace; the stream's end is an error here.
    void SkipWhitespace()
    {
        while (m_pos != m_end && IsWhitespace(*m_pos))
            ++m_pos;
        if (m_pos == m_end)
            throw EJSONException(JSONMessages::ReadBeyondEnd);
    }

    // Entered for every object or array being read.
    class NestingGuard
    {
    public:
        explicit NestingGuard(TJSONReadStream &stream)
            : m_stream(stream)
        {
            if (++m_stream.m_depth > MaxDepth)
                throw EJSONException("Nesting deeper than " + std::to_string(MaxDepth) + " levels");
        }
        ~NestingGuard() { --m_stream.m_depth; }
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;

    private:
        TJSONReadStream &m_stream;
    };

private:
    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    TJSONEncoding m_encoding;
    TJSONPlaces *m_places;
    int m_depth = 0;
    std::optional<std::size_t> m_droppedEscape;
};

// The writer's output buffer with its indentation depth.
class TJSONWriteStream
{
public:
    std::string Bytes;
    int IndentLevel = 0;
    // How the text is to hold its strings.
    TJSONEncoding Encoding = TJSONEncoding::Utf8;

    void Write(char c) { Bytes.push_back(c); }
    void Write(std::string_view text) { Bytes.append(text); }
    void WriteIndent() { Bytes.append(static_cast<std::size_t>(IndentLevel), '\t'); }
    void WriteLineEnd() { Bytes.append("\r\n", 2); }

    // Raised for the span of a container's members, also when a member fails.
    class IndentGuard
    {
    public:
        explicit IndentGuard(TJSONWriteStream &stream)
            : m_stream(stream)
        {
            ++m_stream.IndentLevel;
        }
        ~IndentGuard() { --m_stream.IndentLevel; }
        IndentGuard(const IndentGuard &) = delete;
        IndentGuard &operator=(const IndentGuard &) = delete;

    private:
        TJSONWriteStream &m_stream;
    };
};

// Parses a whole document root from bytes, e.g. a file's content. Nothing
// after the root's end is read, as the game reads it; where text stands after
// it, and where the first dropped \u escape stands, comes back for callers
// that would lose that text. A failure carries the place where the reader
// stopped. places, when given, learns where each value stands.
TJSONReadNotes ReadJSON(class TJSONStreamClass &value, std::string_view bytes,
                        TJSONEncoding encoding = TJSONEncoding::Utf8, TJSONPlaces *places = nullptr);
// Where the first byte other than whitespace after the stream's position
// stands, in bytes from the start of the text; none at the end of the text.
std::optional<std::size_t> TextAfterValue(const TJSONReadStream &stream);
// The line (from 1) of the byte at offset.
int LineAt(std::string_view bytes, std::size_t offset);
// The line and column of the byte at offset.
TTextPlace PlaceAt(std::string_view bytes, std::size_t offset);
// Reads the value at the stream's position; its error carries the offset
// where the reader stopped.
void ReadJSONValue(class TJSONStreamClass &value, TJSONReadStream &stream);
// The value's text in the writer's layout.
std::string WriteJSON(const class TJSONStreamClass &value, TJSONEncoding encoding = TJSONEncoding::Utf8);
// The size of the text last read or written on this thread; the writer
// reserves about that much, as a document is mostly saved at about the size
// that it was loaded or last saved with.
std::size_t &JSONTextSizeHint();
