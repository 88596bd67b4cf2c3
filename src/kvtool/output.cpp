// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/output.h"

#include "kvcore/json/jsonexceptions.h"
#include "kvcore/json/quotedinput.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at the start of text when it is a valid
// one for a printable character, else 0.
std::size_t PrintableSequence(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = codePoint < smallest[length];
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    const bool control = codePoint >= 0x80 && codePoint <= 0x9F;
    if (overlong || surrogate || control || codePoint > 0x10FFFF)
        return 0;
    return length;
}

void PrintLine(std::FILE *stream, std::string_view line)
{
    const std::string text = PrintableText(line);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

} // namespace

std::string PrintableText(std::string_view text)
{
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty()) {
        if (const std::size_t length = PrintableSequence(text)) {
            printable.append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        AppendEscapedByte(printable, text.front());
        text.remove_prefix(1);
    }
    return printable;
}

void PrintReport(std::string_view line)
{
    PrintLine(stdout, line);
}

void PrintDiagnostic(std::string_view line)
{
    PrintLine(stderr, line);
}

std::string FilePlace(std::string_view file, const std::optional<TTextPlace> &place)
{
    if (!place)
        return std::string(file);
    return std::string(file) + ':' + std::to_string(place->Line) + ':' + std::to_string(place->Column);
}

void PrintFailure(std::string_view file, const std::exception &error)
{
    const auto *readFailure = dynamic_cast<const EJSONException *>(&error);
    if (!readFailure || !readFailure->Place) {
        PrintDiagnostic(error.what());
        return;
    }
    PrintDiagnostic(FilePlace(file, readFailure->Place) + ": " + error.what());
}
