// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonreadnotes.h"

#include <QByteArray>
#include <QString>

class TJSONObject;
class TJSONPlaces;

// How much a command reads at most: far more than any data file, and an end
// to reading a device that never ends.
inline constexpr qsizetype MaxInputSize = qsizetype(64) * 1024 * 1024;

// The whole of the named file, or of standard input for "-". As a Unix tool
// reads: a pipe, a FIFO or a device reads as well as a regular file, only a
// folder does not. EFileError with the system's reason when it cannot.
QByteArray ReadInput(const QString &name);

// Reads the named input into the document as LoadFromFile reads a file: what
// the read passed over comes back, and places, when given, learns where each
// value stands.
TJSONReadNotes LoadInput(TJSONObject &document, const QString &name, TJSONEncoding encoding,
                         TJSONPlaces *places = nullptr);
