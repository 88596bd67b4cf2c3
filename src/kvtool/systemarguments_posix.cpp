// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/systemarguments.h"

#include <string_view>

namespace {

constexpr char16_t EscapedByteBase = 0xDC00;

bool IsEscapedByte(QChar c)
{
    return c.unicode() >= EscapedByteBase + 0x80 && c.unicode() <= EscapedByteBase + 0xFF;
}

// The length of the valid UTF-8 sequence at the start of text, else 0.
std::size_t Utf8Sequence(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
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
    if (codePoint < smallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

QString DecodeArgument(std::string_view bytes)
{
    QString text;
    while (!bytes.empty()) {
        if (const std::size_t length = Utf8Sequence(bytes)) {
            text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(length));
            bytes.remove_prefix(length);
            continue;
        }
        text += QChar(static_cast<char16_t>(EscapedByteBase + static_cast<unsigned char>(bytes.front())));
        bytes.remove_prefix(1);
    }
    return text;
}

} // namespace

QStringList SystemArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeArgument(argv[i]));
    return arguments;
}

QByteArray FileNameBytes(const QString &name)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Valid UTF-8 never gives a lone low surrogate: only an escaped byte does.
        const bool lone = i == 0 || !name.at(i - 1).isHighSurrogate();
        if (!IsEscapedByte(name.at(i)) || !lone)
            continue;
        bytes += QStringView(name).sliced(runStart, i - runStart).toUtf8();
        bytes += static_cast<char>(name.at(i).unicode() - EscapedByteBase);
        runStart = i + 1;
    }
    return bytes + QStringView(name).sliced(runStart).toUtf8();
}
