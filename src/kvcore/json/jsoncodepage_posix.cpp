// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsoncodepage.h"

#include <array>
#include <cerrno>
#include <mutex>
#include <stdexcept>

#include <iconv.h>

namespace {

// Length of the UTF-8 sequence that starts with this byte, so that an
// unconvertible character is replaced by one '?' and not one per byte.
std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

// The UTF-8 form of a code point from 0x80 to 0x7FF.
std::string TwoByteUtf8(unsigned codePoint)
{
    return {static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F))};
}

// The byte that a code page leaves undefined in its upper half stands, on the
// platform the game runs on, for the control character of the same number,
// and that character for the byte: a file keeps such a byte through a load and
// a save. -1 for a sequence that is no such character.
using TUnmappedByte = int (*)(std::string_view utf8);

class Converter
{
public:
    Converter(const std::string &to, const std::string &from, bool sourceIsUtf8, TUnmappedByte unmappedByte = nullptr)
        : m_handle(iconv_open(to.c_str(), from.c_str()))
        , m_sourceIsUtf8(sourceIsUtf8)
        , m_unmappedByte(unmappedByte)
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("Code page conversion " + from + " -> " + to + " is not available");
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    std::string Convert(std::string_view source)
    {
        const std::lock_guard lock(m_mutex);
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        std::string result;
        result.resize(source.size() * 4 + 4);
        char *in = const_cast<char *>(source.data());
        std::size_t inLeft = source.size();
        char *out = result.data();
        std::size_t outLeft = result.size();
        while (inLeft > 0) {
            if (iconv(m_handle, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG)
                break; // cannot happen: four bytes per source byte is enough
            // An unconvertible or malformed character: replace it and go on.
            std::size_t skip = m_sourceIsUtf8 ? Utf8SequenceLength(static_cast<unsigned char>(*in)) : 1;
            if (skip > inLeft)
                skip = inLeft;
            const int unmapped = m_unmappedByte ? m_unmappedByte(std::string_view(in, skip)) : -1;
            in += skip;
            inLeft -= skip;
            *out++ = unmapped >= 0 ? static_cast<char>(unmapped) : '?';
            --outLeft;
        }
        result.resize(result.size() - outLeft);
        return result;
    }

private:
    iconv_t m_handle;
    bool m_sourceIsUtf8;
    TUnmappedByte m_unmappedByte;
    std::mutex m_mutex;
};

Converter &AnsiToUtf8Converter()
{
    static Converter converter("UTF-8", AnsiCodePageName(), false);
    return converter;
}

// A code page of one byte a character decodes byte by byte: the table, made
// once through iconv, spares a locked iconv call for each string, of which a
// large data file holds hundreds of thousands. Not usable for a code page
// whose characters may span bytes.
class TByteDecoder
{
public:
    explicit TByteDecoder(const std::string &codePage)
    {
        const iconv_t handle = iconv_open("UTF-8", codePage.c_str());
        if (handle == reinterpret_cast<iconv_t>(-1))
            return;
        m_usable = true;
        for (int byte = 0x80; byte <= 0xFF && m_usable; ++byte) {
            char in = static_cast<char>(byte);
            char out[8];
            char *inPointer = &in;
            char *outPointer = out;
            std::size_t inLeft = 1;
            std::size_t outLeft = sizeof out;
            iconv(handle, nullptr, nullptr, nullptr, nullptr);
            if (iconv(handle, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1))
                m_upper[std::size_t(byte - 0x80)].assign(out, outPointer);
            else if (errno == EILSEQ)
                m_upper[std::size_t(byte - 0x80)] = TwoByteUtf8(unsigned(byte));
            else
                m_usable = false; // the start of a longer character
        }
        iconv_close(handle);
    }

    bool Usable() const { return m_usable; }

    // The byte that decodes to the UTF-8 sequence as the control character
    // of its own number; -1 for any other sequence.
    int ControlByte(std::string_view utf8) const
    {
        if (utf8.size() != 2 || !m_usable)
            return -1;
        const unsigned codePoint =
            (unsigned(static_cast<unsigned char>(utf8[0])) & 0x1F) << 6 | (static_cast<unsigned char>(utf8[1]) & 0x3F);
        if (codePoint < 0x80 || codePoint > 0xFF || m_upper[codePoint - 0x80] != utf8)
            return -1;
        return int(codePoint);
    }

    std::string Decode(std::string_view text) const
    {
        // Of the exact size: a short key stays within the string's own
        // room, where a guess would take it to the heap.
        std::size_t size = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            size += byte < 0x80 ? 1 : m_upper[byte - 0x80].size();
        }
        std::string result;
        result.reserve(size);
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80)
                result += c;
            else
                result += m_upper[byte - 0x80];
        }
        return result;
    }

private:
    std::array<std::string, 0x80> m_upper;
    bool m_usable = false;
};

const TByteDecoder &AnsiByteDecoder()
{
    static const TByteDecoder decoder(AnsiCodePageName());
    return decoder;
}

Converter &Utf8ToAnsiConverter()
{
    static Converter converter(AnsiCodePageName(), "UTF-8", true,
                               [](std::string_view utf8) { return AnsiByteDecoder().ControlByte(utf8); });
    return converter;
}

} // namespace

// Linux has no system ANSI code page: the game's Hungarian one stands for it.
std::string AnsiCodePageName()
{
    return "CP1250";
}

std::string AnsiToUtf8(std::string_view ansi)
{
    if (IsAscii(ansi))
        return std::string(ansi);
    if (const TByteDecoder &decoder = AnsiByteDecoder(); decoder.Usable())
        return decoder.Decode(ansi);
    return AnsiToUtf8Converter().Convert(ansi);
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return Utf8ToAnsiConverter().Convert(utf8);
}
