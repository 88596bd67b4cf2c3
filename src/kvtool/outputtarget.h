// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string_view>

// Writes a command's result where the user sent it. "-" is standard output.
// A device, a FIFO or a pipe (/dev/stdout, /dev/null, a named pipe) is
// written straight, as a shell's redirection writes it; anything else is
// replaced atomically, as the editor saves. Throws EFileError with the
// system's reason when the bytes cannot be written.
void WriteOutput(const QString &target, std::string_view bytes);
