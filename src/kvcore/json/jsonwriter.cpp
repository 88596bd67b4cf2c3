// SPDX-License-Identifier: GPL-3.0-or-later
// Writing values in the data file's fixed layout: tab indentation, CR LF line
// ends, " : " between key and value, no \u escapes.
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonnumbertext.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

#include <cmath>

namespace {

// The escape of each byte, or nullptr where the byte is written unchanged.
const char *EscapeOf(unsigned char c)
{
    switch (c) {
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    case '"':
        return "\\\"";
    case '/':
        return "\\/";
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

void WriteEscaped(TJSONWriteStream &stream, std::string_view bytes)
{
    stream.Write('"');
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char *escape = EscapeOf(static_cast<unsigned char>(bytes[i]));
        if (!escape)
            continue;
        stream.Write(bytes.substr(runStart, i - runStart));
        stream.Write(escape);
        runStart = i + 1;
    }
    stream.Write(bytes.substr(runStart));
    stream.Write('"');
}

} // namespace

void TJSONString::WriteToStream(TJSONWriteStream &stream) const
{
    if (stream.Encoding == TJSONEncoding::AnsiCodePage)
        WriteEscaped(stream, Utf8ToAnsi(Value));
    else
        WriteEscaped(stream, Value);
}

void TJSONNumber::WriteToStream(TJSONWriteStream &stream) const
{
    // The game cannot read such a number back, nor can the editor: the save
    // fails and the file stays as it was.
    if (!std::isfinite(Value))
        throw EJSONNumberException(JSONMessages::NotFiniteNumber(Value));
    AppendJSONNumber(stream.Bytes, Value);
}

void TJSONBoolean::WriteToStream(TJSONWriteStream &stream) const
{
    stream.Write(Value ? "true" : "false");
}

void TJSONNull::WriteToStream(TJSONWriteStream &stream) const
{
    stream.Write("null");
}

void TJSONHexa::WriteToStream(TJSONWriteStream &stream) const
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    char text[10] = {'0', 'x'};
    for (int i = 0; i < 8; ++i)
        text[2 + i] = Digits[(Value >> (28 - 4 * i)) & 0xF];
    stream.Write(std::string_view(text, sizeof text));
}

void TJSONObject::WriteToStream(TJSONWriteStream &stream) const
{
    const int count = Count();
    stream.Write('{');
    {
        const TJSONWriteStream::IndentGuard indent(stream);
        stream.WriteLineEnd();
        for (int i = 0; i < count; ++i) {
            stream.WriteIndent();
            Names.At(i)->WriteToStream(stream);
            stream.Write(" : ");
            Values.At(i)->WriteToStream(stream);
            if (i + 1 < count)
                stream.Write(',');
            stream.WriteLineEnd();
        }
    }
    stream.WriteIndent();
    stream.Write('}');
}

void TJSONArray::WriteToStream(TJSONWriteStream &stream) const
{
    const int count = Items.Count();
    stream.Write('[');
    {
        const TJSONWriteStream::IndentGuard indent(stream);
        stream.WriteLineEnd();
        for (int i = 0; i < count; ++i) {
            stream.WriteIndent();
            Items.At(i)->WriteToStream(stream);
            if (i + 1 < count)
                stream.Write(',');
            stream.WriteLineEnd();
        }
    }
    stream.WriteIndent();
    stream.Write(']');
}

std::string WriteJSON(const TJSONStreamClass &value, TJSONEncoding encoding)
{
    TJSONWriteStream stream;
    stream.Encoding = encoding;
    // Growing a text of megabytes step by step copies it and, with fresh
    // pages, faults it in again at every step.
    stream.Bytes.reserve(JSONTextSizeHint() + JSONTextSizeHint() / 8);
    value.WriteToStream(stream);
    JSONTextSizeHint() = stream.Bytes.size();
    return std::move(stream.Bytes);
}
