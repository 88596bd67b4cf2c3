// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/filenamebytes.h"

#include "kvcore/io/utf8sequence.h"

namespace {

// An escaped byte b becomes the code unit 0xDC00 + b, and only b from 0x80 to 0xFF is taken for
// one, so the escaped range is U+DC80 to U+DCFF.
constexpr char16_t EscapedByteBase = 0xDC00;

bool IsEscapedByte(QChar c)
{
    return c.unicode() >= EscapedByteBase + 0x80 && c.unicode() <= EscapedByteBase + 0xFF;
}

} // namespace

QString FileNameFromBytes(std::string_view bytes)
{
    QString text;
    while (!bytes.empty()) {
        if (const std::optional<TUtf8Sequence> sequence = Utf8SequenceAt(bytes)) {
            text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(sequence->Length));
            bytes.remove_prefix(sequence->Length);
            continue;
        }
        // A byte that starts no valid sequence becomes one code unit: a lone 0xE9 becomes U+DCE9,
        // which FileNameBytes turns back into 0xE9.
        text += QChar(static_cast<char16_t>(EscapedByteBase + static_cast<unsigned char>(bytes.front())));
        bytes.remove_prefix(1);
    }
    return text;
}

std::string FileNameText(const QString &name)
{
    return FileNameBytes(name).toStdString();
}

QByteArray FileNameBytes(const QString &name)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Valid UTF-8 never gives a lone low surrogate: only an escaped byte does.
        const bool lone = i == 0 || !name.at(i - 1).isHighSurrogate();
        // A low surrogate that follows a high one is half of a real character, so it stays in the
        // run of ordinary text.
        if (!IsEscapedByte(name.at(i)) || !lone)
            continue;
        // The ordinary text since the last escaped byte is converted to UTF-8 in one slice,
        // followed by the single raw byte.
        bytes += QStringView(name).sliced(runStart, i - runStart).toUtf8();
        bytes += static_cast<char>(name.at(i).unicode() - EscapedByteBase);
        runStart = i + 1;
    }
    // This appends the tail after the last escaped byte, or the whole name when the name holds
    // none.
    return bytes + QStringView(name).sliced(runStart).toUtf8();
}
