// SPDX-License-Identifier: GPL-3.0-or-later
// Reading values from a byte stream in the data file's dialect: hexadecimal
// numbers, case-insensitive literals, a skipped \u escape and numbers that end
// where the next delimiter begins.
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonnumbertext.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Turns one byte into a string, for the texts of error messages.
std::string Byte(char c)
{
    return std::string(1, c);
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Collects a run of ASCII letters, as the boolean and null readers do.
template<class E>
std::string ReadLetters(TJSONReadStream &stream)
{
    // Leading whitespace is skipped; the first non-letter is stepped back over so that the caller
    // still sees the delimiter.
    stream.SkipWhitespace();
    std::string token;
    for (;;) {
        const char c = stream.ReadByte<E>();
        if (!IsAsciiLetter(c)) {
            stream.StepBack();
            return token;
        }
        token.push_back(c);
    }
}

// Creates the empty value whose class matches the next bytes, without reading it.
std::unique_ptr<TJSONStreamClass> ParseValue(TJSONReadStream &stream, TJSONStreamClass *parent)
{
    stream.SkipWhitespace();
    // Two bytes are peeked at so that a "0x" prefix can be told from a number; with fewer than two
    // bytes left, the read stops here.
    if (stream.Remaining() < 2)
        throw EJSONException(JSONMessages::ReadBeyondEnd);
    const char first = stream.Current()[0];
    const char second = stream.Current()[1];
    // Only the class is chosen here; the spelling is checked later by its ReadFromStream. "nope"
    // becomes a TJSONNull that then fails, and "tru" becomes a TJSONBoolean.
    switch (first) {
    case '"':
        return std::make_unique<TJSONString>(parent);
    case '{':
        return std::make_unique<TJSONObject>(parent);
    case '[':
        return std::make_unique<TJSONArray>(parent);
    case 'F':
    case 'T':
    case 'f':
    case 't':
        return std::make_unique<TJSONBoolean>(parent);
    case 'N':
    case 'n':
        return std::make_unique<TJSONNull>(parent);
    // "0x1F" starts a hexadecimal value, while "0.5" or "0" followed by a delimiter starts a
    // number.
    case '0':
        if (second == 'x' || second == 'X')
            return std::make_unique<TJSONHexa>(parent);
        return std::make_unique<TJSONNumber>(parent);
    case '+':
    case '-':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return std::make_unique<TJSONNumber>(parent);
    default:
        // A value that starts with '.', such as ".5", or with any other byte not listed above
        // lands here.
        throw EJSONException("unknown value");
    }
}

std::optional<char> EscapedByte(char escape)
{
    switch (escape) {
    case '"':
        return '"';
    case '/':
        return '/';
    case '\\':
        return '\\';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return std::nullopt;
    }
}

// Returns -1 for any byte that is not a hexadecimal digit, in either case.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
    if (upper >= 'A' && upper <= 'F')
        return upper - 'A' + 10;
    return -1;
}

} // namespace

void TJSONString::ReadFromStream(TJSONReadStream &stream)
{
    // Value is cleared so that reading into a value that is used again does not add to its old
    // text.
    Value.clear();
    stream.SkipWhitespace();
    const char opening = stream.ReadByte<EJSONStringException>();
    if (opening != '"')
        stream.FailAtLastByte<EJSONStringException>(JSONMessages::Expected("\"", Byte(opening)));
    for (;;) {
        // Copy the plain run up to the next quote or backslash in one go.
        const char *run = stream.Current();
        std::size_t length = 0;
        const std::size_t remaining = stream.Remaining();
        // The scan also stops at the end of the stream; the ReadByte that follows then handles the
        // missing closing quote.
        while (length < remaining && run[length] != '"' && run[length] != '\\')
            ++length;
        Value.append(run, length);
        stream.Advance(length);

        const char c = stream.ReadByte<EJSONStringException>();
        if (c == '"')
            break;
        // Covers a backslash that is the last byte of the text.
        if (stream.AtEnd())
            throw EJSONStringException("Read beyond end of stream, cannot read escape character");
        const char escape = stream.ReadByte<EJSONStringException>();
        if (escape == 'u') {
            stream.NoteDroppedEscape(stream.Position() - 2);
            stream.Skip<EJSONStringException>(4);
        } else if (const std::optional<char> escaped = EscapedByte(escape)) {
            Value.push_back(*escaped);
        } else {
            stream.FailAtLastByte<EJSONStringException>("Incorrect escape character");
        }
    }
    // The conversion runs once, over the whole decoded string; a string that is all ASCII is left
    // as it is.
    if (stream.Encoding() == TJSONEncoding::AnsiCodePage && !IsAscii(Value))
        Value = AnsiToUtf8(Value);
}

void TJSONNumber::ReadFromStream(TJSONReadStream &stream)
{
    stream.SkipWhitespace();
    Value = 0;
    const char *token = stream.Current();
    // The fast path returns 0 for text such as "1e5", a literal of more than nineteen digits, or a
    // number at the very end of the stream, which then takes the general path.
    if (const std::size_t length = ReadPlainDecimal(token, token + stream.Remaining(), Value)) {
        stream.Advance(length);
        return;
    }
    std::size_t length = 0;
    for (;;) {
        const char c = stream.ReadByte<EJSONNumberException>();
        if (TJSONReadStream::IsWhitespace(c) || c == ',' || c == ']' || c == '}') {
            stream.StepBack();
            break;
        }
        ++length;
    }
    const std::string_view text(token, length);
    bool outOfRange = false;
    const auto number = ParseJSONNumber(text, &outOfRange);
    // The error points at the first byte of the token; outOfRange separates "1e400" (out of range)
    // from "1x" (not a number).
    if (!number)
        TJSONReadStream::FailAt<EJSONNumberException>(stream.Position() - length,
                                                      outOfRange ? JSONMessages::NumberOutOfRange(text)
                                                                 : JSONMessages::NumberExpected(text));
    Value = *number;
}

void TJSONBoolean::ReadFromStream(TJSONReadStream &stream)
{
    Value = false;
    const std::string token = ReadLetters<EJSONBooleanException>(stream);
    // Literals are case-insensitive: "TRUE" and "False" are accepted. The error offset steps back
    // by the token's length to its first letter.
    const std::string lowered = AsciiLowered(token);
    if (lowered == "true")
        Value = true;
    else if (lowered != "false")
        TJSONReadStream::FailAt<EJSONBooleanException>(stream.Position() - token.size(),
                                                       JSONMessages::ExpectedEither("true", "false", token));
}

void TJSONNull::ReadFromStream(TJSONReadStream &stream)
{
    // The error message shows the token lowered, not as it was written.
    const std::string lowered = AsciiLowered(ReadLetters<EJSONNullException>(stream));
    if (lowered != "null")
        TJSONReadStream::FailAt<EJSONNullException>(stream.Position() - lowered.size(),
                                                    JSONMessages::Expected("null", lowered));
}

void TJSONHexa::ReadFromStream(TJSONReadStream &stream)
{
    Value = 0;
    stream.SkipWhitespace();
    const char zero = stream.ReadByte<EJSONHexaException>();
    if (zero != '0')
        stream.FailAtLastByte<EJSONHexaException>(JSONMessages::Expected("0", Byte(zero)));
    const char x = stream.ReadByte<EJSONHexaException>();
    if (x != 'x' && x != 'X')
        stream.FailAtLastByte<EJSONHexaException>(JSONMessages::ExpectedEither("x", "X", Byte(x)));
    // Exactly eight digits are read: "0x0000001F" gives 31, while "0xFF," fails at the ','. The
    // shift before each digit is harmless on the first pass, since Value starts at 0.
    for (int i = 0; i < 8; ++i) {
        Value <<= 4;
        const char c = stream.ReadByte<EJSONHexaException>();
        const int digit = HexDigitValue(c);
        if (digit < 0)
            stream.FailAtLastByte<EJSONHexaException>("Hexadecimal digit excepted but '" + Byte(c) + "' found");
        Value += static_cast<std::uint32_t>(digit);
    }
}

void TJSONObject::ReadFromStream(TJSONReadStream &stream)
{
    const TJSONReadStream::NestingGuard nesting(stream);
    // Names and Values are filled in step, so the same index refers to a member's key and its
    // value.
    Names.Clear();
    Values.Clear();
    stream.SkipWhitespace();
    const char opening = stream.ReadByte<EJSONObjectException>();
    if (opening != '{')
        stream.FailAtLastByte<EJSONObjectException>(JSONMessages::Expected("{", Byte(opening)));
    // The comma that a closing bracket must not follow.
    std::optional<std::size_t> commaAt;
    for (;;) {
        stream.SkipWhitespace();
        const char c = stream.ReadByte<EJSONObjectException>();
        if (c == '}') {
            // A trailing comma, as in {"a":1,}, fails with the error pointing at the comma rather
            // than at the bracket.
            if (commaAt)
                TJSONReadStream::FailAt<EJSONObjectException>(*commaAt, JSONMessages::Expected("}", ","));
            return;
        }
        stream.StepBack();
        // This is the offset of the key's opening quote, where a member's place is noted.
        const std::size_t memberStart = stream.Position();
        Names.Add(std::make_unique<TJSONString>(this))->ReadFromStream(stream);

        stream.SkipWhitespace();
        const char colon = stream.ReadByte<EJSONObjectException>();
        if (colon != ':')
            stream.FailAtLastByte<EJSONObjectException>(JSONMessages::Expected(":", Byte(colon)));
        // The value is added before it is read, so its place is noted against the pointer that the
        // tree keeps.
        TJSONStreamClass *value = Values.Add(ParseValue(stream, this));
        stream.NotePlace(value, memberStart);
        value->ReadFromStream(stream);

        stream.SkipWhitespace();
        commaAt.reset();
        const char separator = stream.ReadByte<EJSONObjectException>();
        if (separator == '}')
            return;
        if (separator != ',')
            stream.FailAtLastByte<EJSONObjectException>(JSONMessages::ExpectedEither("}", ",", Byte(separator)));
        // The offset of the comma just read, used if a closing bracket follows it directly.
        commaAt = stream.Position() - 1;
    }
}

void TJSONArray::ReadFromStream(TJSONReadStream &stream)
{
    const TJSONReadStream::NestingGuard nesting(stream);
    Items.Clear();
    stream.SkipWhitespace();
    const char opening = stream.ReadByte<EJSONArrayException>();
    if (opening != '[')
        stream.FailAtLastByte<EJSONArrayException>(JSONMessages::Expected("[", Byte(opening)));
    // The comma that a closing bracket must not follow.
    std::optional<std::size_t> commaAt;
    for (;;) {
        stream.SkipWhitespace();
        const char c = stream.ReadByte<EJSONArrayException>();
        if (c == ']') {
            if (commaAt)
                TJSONReadStream::FailAt<EJSONArrayException>(*commaAt, JSONMessages::Expected("]", ","));
            return;
        }
        stream.StepBack();
        TJSONStreamClass *item = Items.Add(ParseValue(stream, this));
        // An array element's place is the first byte of its value, taken after ParseValue has
        // skipped the whitespace.
        stream.NotePlace(item, stream.Position());
        item->ReadFromStream(stream);

        stream.SkipWhitespace();
        const char separator = stream.ReadByte<EJSONArrayException>();
        if (separator == ']')
            return;
        if (separator != ',')
            stream.FailAtLastByte<EJSONArrayException>(JSONMessages::ExpectedEither("]", ",", Byte(separator)));
        commaAt = stream.Position() - 1;
    }
}

std::size_t &JSONTextSizeHint()
{
    // Holds the byte size of the most recent text given to ReadJSON on the calling thread.
    thread_local std::size_t size = 0;
    return size;
}

TJSONReadNotes ReadJSON(TJSONStreamClass &value, std::string_view bytes, TJSONEncoding encoding, TJSONPlaces *places)
{
    JSONTextSizeHint() = bytes.size();
    TJSONReadStream stream(bytes, encoding, places);
    try {
        ReadJSONValue(value, stream);
    } catch (EJSONException &error) {
        // ReadJSONValue sets Offset on every EJSONException that passes through it, so Offset
        // holds a value here; it is turned into a line and column before the error is rethrown.
        error.Place = PlaceAt(bytes, *error.Offset);
        throw;
    }
    if (places) {
        // The root stands at the first byte that is not whitespace.
        places->Note(&value, bytes.find_first_not_of(" \t\r\n"));
        places->Finish(bytes);
    }
    TJSONReadNotes notes;
    if (const std::optional<std::size_t> after = TextAfterValue(stream))
        notes.TextAfterEndAt = PlaceAt(bytes, *after);
    if (const std::optional<std::size_t> escape = stream.FirstDroppedEscape())
        notes.DroppedEscapeAt = PlaceAt(bytes, *escape);
    return notes;
}

std::optional<std::size_t> TextAfterValue(const TJSONReadStream &stream)
{
    const char *c = stream.Current();
    // Scans from the reader's current position and returns the absolute offset of the first byte
    // that is not whitespace.
    for (std::size_t left = stream.Remaining(); left > 0; --left, ++c) {
        if (!TJSONReadStream::IsWhitespace(*c))
            return stream.Position() + (stream.Remaining() - left);
    }
    return std::nullopt;
}

int LineAt(std::string_view bytes, std::size_t offset)
{
    return PlaceAt(bytes, offset).Line;
}

TTextPlace PlaceAt(std::string_view bytes, std::size_t offset)
{
    const std::string_view before = bytes.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') + 1; // npos + 1 is 0: the first line
    return {static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1,
            static_cast<int>(before.size() - lineStart) + 1};
}

void ReadJSONValue(TJSONStreamClass &value, TJSONReadStream &stream)
{
    try {
        value.ReadFromStream(stream);
    } catch (EJSONException &error) {
        // Nothing moves the stream while the error unwinds: it still stands
        // where the failing read left it.
        if (!error.Offset)
            error.Offset = stream.Position();
        throw;
    }
}
