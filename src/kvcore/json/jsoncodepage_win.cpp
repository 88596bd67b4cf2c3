// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsoncodepage.h"

#include <string>

#include <windows.h>

namespace {

std::wstring ToWide(UINT codePage, std::string_view text)
{
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// Without best fit, a letter the code page lacks becomes '?' as it does
// elsewhere, not a look-alike ("ő" as "o") that would read as another word.
std::string FromWide(UINT codePage, const std::wstring &wide)
{
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char *replacement = codePage == CP_UTF8 ? nullptr : "?";
    const int size = static_cast<int>(wide.size());
    std::string text(static_cast<std::size_t>(
                         WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, replacement, nullptr)),
                     '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), static_cast<int>(text.size()), replacement,
                        nullptr);
    return text;
}

} // namespace

// The system's own ANSI code page: the one the game reads its files in.
std::string AnsiCodePageName()
{
    return "CP" + std::to_string(GetACP());
}

std::string AnsiToUtf8(std::string_view ansi)
{
    return FromWide(CP_UTF8, ToWide(CP_ACP, ansi));
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    return FromWide(CP_ACP, ToWide(CP_UTF8, utf8));
}
