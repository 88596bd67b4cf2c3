// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/writabletext.h"

#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonvalues.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Control characters but those the writer escapes.
bool IsRawControl(char c)
{
    // Tab, line feed and the other three escapes are excluded. For example, '\x01' counts as raw
    // but '\t' does not.
    const bool escaped = c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
    // The cast to unsigned char keeps UTF-8 bytes, 0x80 and above, from reading as negative and
    // counting as controls.
    return static_cast<unsigned char>(c) < 0x20 && !escaped;
}

// Calls visit for every string and key in value, depth first.
void ForEachText(const TJSONStreamClass &value, const std::function<void(const std::string &)> &visit)
{
    // Numbers, booleans and null match none of the casts and visit nothing.
    if (const auto *text = dynamic_cast<const TJSONString *>(&value)) {
        visit(text->Value);
    } else if (const auto *object = dynamic_cast<const TJSONObject *>(&value)) {
        for (int i = 0; i < object->Count(); ++i) {
            // Keys are checked like values, since they are written to the file too.
            visit(object->NameAt(i)->Value);
            ForEachText(*object->ValueAt(i), visit);
        }
    } else if (const auto *array = dynamic_cast<const TJSONArray *>(&value)) {
        for (int i = 0; i < array->Count(); ++i)
            ForEachText(*array->ItemAt(i), visit);
    }
}

std::size_t Utf8Length(unsigned char lead)
{
    // Gives the byte length of a UTF-8 sequence from its first byte: for example 0xC3 gives 2 and
    // 0xE2 gives 3. A stray continuation byte (0x80–0xBF) counts as 1.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The characters of text that do not come back from the code page as they
// went in, each once, in the order they stand.
void AddLostCharacters(std::string_view text, std::vector<std::string> &lost)
{
    // A round trip of the whole text is tried first, so per-character checks run only when
    // something is lost.
    if (IsAscii(text) || AnsiToUtf8(Utf8ToAnsi(text)) == text)
        return;
    for (std::size_t i = 0; i < text.size();) {
        // substr stops at the end of the text, so a sequence cut short yields a shorter character.
        const std::string character(text.substr(i, Utf8Length(static_cast<unsigned char>(text[i]))));
        i += character.size();
        if (IsAscii(character) || std::ranges::find(lost, character) != lost.end())
            continue;
        if (AnsiToUtf8(Utf8ToAnsi(character)) != character)
            lost.push_back(character);
    }
}

// "CP1250" as Windows names it to its users.
std::string CodePageCaption()
{
    // For example, "CP1250" becomes "Windows-1250", because substr(2) drops "CP". Other names are
    // returned unchanged.
    const std::string name = AnsiCodePageName();
    if (name.starts_with("CP125"))
        return "Windows-" + name.substr(2);
    return name;
}

} // namespace

std::optional<char> RawControlCharacter(std::string_view text)
{
    const auto raw = std::ranges::find_if(text, IsRawControl);
    return raw == text.end() ? std::nullopt : std::optional<char>(*raw);
}

std::optional<std::string> UnwritableTextMessage(const TJSONStreamClass &value, const TJSONStreamClass *before)
{
    std::vector<char> heldControls;
    std::vector<std::string> held;
    if (before) {
        // Controls and lost characters already present in before are collected so that they are
        // let through below.
        ForEachText(*before, [&](const std::string &text) {
            std::ranges::copy_if(text, std::back_inserter(heldControls), IsRawControl);
            AddLostCharacters(text, held);
        });
    }
    std::optional<char> control;
    std::vector<std::string> lost;
    ForEachText(value, [&](const std::string &text) {
        for (const char c : text) {
            // Only the first new control character is kept for the message.
            if (!control && IsRawControl(c) && std::ranges::find(heldControls, c) == heldControls.end())
                control = c;
        }
        AddLostCharacters(text, lost);
    });
    // Removes characters the earlier text already held, leaving only those the new text brings.
    std::erase_if(lost,
                  [&held](const std::string &character) { return std::ranges::find(held, character) != held.end(); });
    // A control character is reported ahead of any code-page loss.
    if (control) {
        char code[8];
        // For example, '\x01' gives "U+0001"; casting through unsigned char first avoids sign
        // extension.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(static_cast<unsigned char>(*control)));
        return std::string("A(z) ") + code + " vezérlőkarakter nem írható a fájlba.";
    }
    if (lost.empty())
        return std::nullopt;
    std::string quoted;
    for (const std::string &character : lost)
        quoted += (quoted.empty() ? "„" : ", „") + character + "”";
    return "A(z) " + quoted + " nem írható a fájl kódlapjába (" + CodePageCaption() + ").";
}

void RefuseUnwritableText(const TJSONStreamClass &value, const TJSONStreamClass *before)
{
    if (const std::optional<std::string> message = UnwritableTextMessage(value, before))
        throw ETextNotWritable(*message);
}
