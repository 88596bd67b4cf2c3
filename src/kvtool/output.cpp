// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/output.h"

#include "kvcore/io/utf8sequence.h"
#include "kvcore/json/jsonexceptions.h"
#include "kvcore/json/quotedinput.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at the start of text when it is a valid
// one for a printable character, else 0.
std::size_t PrintableSequence(std::string_view text)
{
    const std::optional<TUtf8Sequence> sequence = Utf8SequenceAt(text);
    if (!sequence)
        return 0;
    const char32_t c = sequence->CodePoint;
    // C0 controls, DEL and C1 controls count as unprintable: a tab or U+0085 is escaped byte by
    // byte, while "é" stays as its two bytes.
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    return control ? 0 : sequence->Length;
}

void PrintLine(std::FILE *stream, std::string_view line)
{
    // Each line is escaped before writing, so a quoted newline cannot split one line of output
    // into two.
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
        // A valid printable sequence is copied whole; otherwise only one byte is escaped and the
        // scan resumes at the next byte, so a broken sequence never swallows a valid character
        // after it.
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
    // Any other exception, or a read failure with no place, prints its message alone.
    if (!readFailure || !readFailure->Place) {
        PrintDiagnostic(error.what());
        return;
    }
    PrintDiagnostic(FilePlace(file, readFailure->Place) + ": " + error.what());
}
