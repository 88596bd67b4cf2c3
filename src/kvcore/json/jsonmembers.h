// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <cstdint>
#include <string>
#include <string_view>

// Access to the members of an object by key (ASCII case-insensitive, first
// match). obj must be a TJSONObject; a member of another type than asked for
// is an invalid type cast and nothing changes.
std::string GetStr(TJSONStreamClass *obj, std::string_view name, const std::string &defaultValue);
void SetStr(TJSONStreamClass *obj, std::string_view name, const std::string &value);
double GetNum(TJSONStreamClass *obj, std::string_view name, double defaultValue);
void SetNum(TJSONStreamClass *obj, std::string_view name, double value);
bool GetBool(TJSONStreamClass *obj, std::string_view name, bool defaultValue);
void SetBool(TJSONStreamClass *obj, std::string_view name, bool value);
TJSONObject *GetObj(TJSONStreamClass *obj, std::string_view name, bool createIfMissing);
TJSONArray *GetArr(TJSONStreamClass *obj, std::string_view name, bool createIfMissing);

// Colours are read from a hexadecimal value or a number (rounded half to
// even) and always written as a hexadecimal value.
std::uint32_t GetColor(TJSONStreamClass *obj, std::string_view name, std::uint32_t defaultValue);
void SetColor(TJSONStreamClass *obj, std::string_view name, std::uint32_t value);

// A list of words: an array of strings shown as one space-separated text.
std::string GetStrList(TJSONStreamClass *obj, std::string_view name, const std::string &defaultValue);
void SetStrList(TJSONStreamClass *obj, std::string_view name, std::string_view text);

// Cuts the next word off the front of text; an empty word when only
// separators (tab, LF, CR, space) are left.
void NextWord(std::string_view &text, std::string &word);
