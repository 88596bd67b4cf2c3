// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// On Unix a file name is bytes, not always UTF-8, which no QString holds as
// Qt decodes it: here a byte that is no part of UTF-8 is kept as the lone
// surrogate U+DC80 + byte and turned back, so that such a file opens and is
// named as it is. Windows names files in UTF-16, which Qt takes whole.

// The name as the system knows the file.
QByteArray FileNameBytes(const QString &name);
// The system's name of a file, as FileNameBytes gives it back.
QString FileNameFromBytes(std::string_view bytes);
// The name as a message quotes it: UTF-8, with the bytes that are no part of
// it as the system has them.
std::string FileNameText(const QString &name);
