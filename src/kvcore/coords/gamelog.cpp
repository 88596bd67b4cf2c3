// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/coords/gamelog.h"

#include "kvcore/coords/gamelogfollower.h"
#include "kvcore/json/quotedinput.h"

#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonnameindex.h"
#include "kvcore/json/jsonnumbertext.h"
#include "kvcore/json/takeword.h"

#include <array>
#include <string>

namespace {

constexpr std::string_view LinePrefix = "Coords:";
constexpr std::array<const char *, 5> ValueKeys = {"x", "y", "z", "angleH", "angleV"};

bool IsDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The store's members by name, so that a long log does not scan the whole
// store for every line; names are matched as GetObj matches them.
class TEntryIndex
{
public:
    explicit TEntryIndex(TJSONObject &coords)
        : m_coords(coords)
        , m_index(&coords)
    {}

    // nullptr for a member that is no object: the store keeps it as it is.
    TJSONObject *Entry(const std::string &name)
    {
        if (TJSONStreamClass *found = m_index.Find(name))
            return dynamic_cast<TJSONObject *>(found);
        // Not in the index is not in the store: appended without GetObj's
        // search through every member, which made a log of many names slow.
        TJSONObject *entry = m_coords.Append(name, std::make_unique<TJSONObject>(&m_coords));
        entry->Names.Reserve(int(ValueKeys.size()));
        entry->Values.Reserve(int(ValueKeys.size()));
        m_index.IndexAppended();
        return entry;
    }

private:
    TJSONObject &m_coords;
    TJSONNameIndex m_index;
};

// The first count characters of UTF-8 text.
std::string FirstCharacters(std::string text, std::size_t count)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool characterStart = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (characterStart && count-- == 0) {
            text.resize(at);
            break;
        }
    }
    return text;
}

// True when the name was cut.
bool ReadCoordsLine(TEntryIndex &entries, std::string_view rest)
{
    const std::size_t open = rest.find('(');
    if (open != std::string_view::npos)
        rest.remove_prefix(open + 1);
    const int close = LastCharPos(')', rest);
    const std::string name =
        close > 1 ? std::string(rest.substr(0, static_cast<std::size_t>(close - 1))) : std::string();
    if (close > 0)
        rest.remove_prefix(static_cast<std::size_t>(close));

    std::string utf8Name = AnsiToUtf8(name);
    const std::size_t fullSize = utf8Name.size();
    // No fewer bytes than characters: a shorter name needs no counting.
    if (fullSize > MaxCoordNameLength)
        utf8Name = FirstCharacters(std::move(utf8Name), MaxCoordNameLength);
    TJSONObject *entry = entries.Entry(utf8Name);
    for (const char *key : ValueKeys) {
        NextToken(rest); // the label in front of the value
        const std::string token = NextToken(rest);
        const auto value = ParseJSONNumber(token);
        if (!value)
            throw EConvertError("\"" + QuotedInput(token) + "\" is an invalid float");
        if (entry)
            SetNum(entry, key, *value);
    }
    return utf8Name.size() < fullSize;
}

} // namespace

int LastCharPos(char c, std::string_view text)
{
    const std::size_t position = text.rfind(c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position) + 1;
}

std::string NextToken(std::string_view &text)
{
    return std::string(TakeWord(text, IsDelimiter));
}

bool ReadGameLogText(TJSONObject &coords, std::string_view bytes)
{
    TEntryIndex entries(coords);
    bool cut = false;
    std::size_t pos = 0;
    while ((pos = bytes.find(LinePrefix, pos)) != std::string_view::npos) {
        const bool lineStart = pos == 0 || bytes[pos - 1] == '\n';
        std::size_t lineEnd = bytes.find('\n', pos);
        if (lineEnd == std::string_view::npos)
            lineEnd = bytes.size();
        if (lineStart) {
            std::string_view line = bytes.substr(pos, lineEnd - pos);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            cut = ReadCoordsLine(entries, line) || cut;
        }
        pos = lineStart ? lineEnd : pos + 1;
    }
    return cut;
}

void ReadGameLog(TJSONObject &coords, const QString &logFileName)
{
    TGameLogFollower(logFileName).ReadAll(coords);
}
