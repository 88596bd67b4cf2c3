// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/windowserror.h"

#include <QString>

#include <windows.h>

std::string WindowsErrorText(int code)
{
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through &text,
    // hence the cast. The returned length counts wide characters and is 0 on failure.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // trimmed drops the line break at the end of the system's message.
    QString message = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed()
                                 : QStringLiteral("Windows error %1").arg(code);
    // Frees the buffer that FormatMessageW allocated.
    LocalFree(text);
    return message.toStdString();
}
