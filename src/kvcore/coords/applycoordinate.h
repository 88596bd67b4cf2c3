// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TJSONObject;
class TKVDocument;

inline const QString ApplyCoordinateStep = QStringLiteral("Koordináták alkalmazása");

// Copies a coordinate the game logged (place and view angles) into the
// fields of the selected item that take them, as one step of the history.
// Fields the item's kind lacks are left out; each value is held in its
// editor's range.
void ApplyCoordinate(TKVDocument &document, const TJSONObject &coordinate);
