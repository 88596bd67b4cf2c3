// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/quotedinput.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// A place in a text: line and column counted from 1, the column in bytes.
struct TTextPlace
{
    int Line = 1;
    int Column = 1;
    bool operator==(const TTextPlace &) const = default;
};

// Messages are byte strings: a placeholder that shows a byte read from a file
// holds that raw byte, exactly as it was found.
class EJSONException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // For a failure to read text: where the reader stopped, in bytes from the
    // start of the text. Not part of the message.
    std::optional<std::size_t> Offset;
    // The same place as line and column, where the whole text was at hand.
    std::optional<TTextPlace> Place;
};

class EJSONStringException : public EJSONException
{
public:
    using EJSONException::EJSONException;
};

class EJSONObjectException : public EJSONException
{
public:
    using EJSONException::EJSONException;
};

class EJSONNumberException : public EJSONException
{
public:
    using EJSONException::EJSONException;
};

class EJSONArrayException : public EJSONException
{
public:
    using EJSONException::EJSONException;
};

class EJSONBooleanException : public EJSONException
{
public:
    using EJSONException::EJSONException;
};

class EJSONHexaException : public EJSONException
{
public:
    using EJSONException::EJSONException;
};

class EJSONNullException : public EJSONException
{
public:
    using EJSONException::EJSONException;
};

// A member holds a value of another type than the accessor asks for.
class EInvalidCast : public std::runtime_error
{
public:
    EInvalidCast()
        : std::runtime_error("Invalid type cast")
    {}
};

// A file cannot be opened, created or written.
// What the program was doing with a file when it failed.
enum class TFileAction {
    Open,
    Read,
    Create,
    Write,
    CreateFolder,
};

class EFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    // The file layer's text, and the parts that a message in the user's
    // words is made of: the file as the caller named it (UTF-8), and why, in
    // Hungarian where the reason is a known one.
    EFileError(const std::string &message, TFileAction action, std::string fileName, std::string reason)
        : std::runtime_error(message)
        , Action(action)
        , FileName(std::move(fileName))
        , Reason(std::move(reason))
    {}

    std::optional<TFileAction> Action;
    std::string FileName;
    std::string Reason;
};

namespace JSONMessages {
inline constexpr const char *ReadBeyondEnd = "Read beyond end of stream";
inline constexpr const char *NameCountMismatch = "Name count!=Value count";

// What was found is input, quoted short.
inline std::string Expected(const std::string &expected, std::string_view found)
{
    return "'" + expected + "' excepted but '" + QuotedInput(found) + "' found";
}

inline std::string ExpectedEither(const std::string &first, const std::string &second, std::string_view found)
{
    return "'" + first + "' or '" + second + "' excepted but '" + QuotedInput(found) + "' found";
}

inline std::string NumberExpected(std::string_view found)
{
    return "Number excepted but '" + QuotedInput(found) + "' found";
}

// A literal that is a number, but not one that a double holds.
inline std::string NumberOutOfRange(std::string_view found)
{
    return "Number out of range: '" + QuotedInput(found) + "'";
}

// NaN and the infinities, which no JSON text holds.
inline std::string NotFiniteNumber(double value)
{
    const char *text = value != value ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    return std::string("Number that is not finite cannot be written: ") + text;
}

inline std::string TextAfterEnd(int line)
{
    return "Text after the end of the object in line " + std::to_string(line);
}

inline std::string DroppedEscape(int line)
{
    return "\\u escape in line " + std::to_string(line) + ", which a save would drop";
}

inline std::string IndexOutOfBounds(long long index)
{
    return "Array index (" + std::to_string(index) + ") out of bounds";
}
} // namespace JSONMessages
