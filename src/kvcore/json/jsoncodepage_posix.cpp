// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsoncodepage.h"

#include <array>
#include <cerrno>
#include <mutex>
#include <stdexcept>

#include <iconv.h>

namespace {

bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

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

class Converter
{
public:
    Converter(const std::string &to, const std::string &from, bool sourceIsUtf8)
        : m_handle(iconv_open(to.c_str(), from.c_str()))
        , m_sourceIsUtf8(sourceIsUtf8)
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
            in += skip;
            inLeft -= skip;
            *out++ = '?';
            --outLeft;
        }
        result.resize(result.size() - outLeft);
        return result;
    }

private:
    iconv_t m_handle;
    bool m_sourceIsUtf8;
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
                m_upper[std::size_t(byte - 0x80)].assign(1, '?'); // as the converter replaces it
            else
                m_usable = false; // the start of a longer character
        }
        iconv_close(handle);
    }

    bool Usable() const { return m_usable; }

    std::string Decode(std::string_view text) const
    {
        std::string result;
        result.reserve(text.size() * 2);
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
    static Converter converter(AnsiCodePageName(), "UTF-8", true);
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
