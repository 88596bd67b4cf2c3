// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// A window's frame brought within the screen's available area: no larger,
// then moved in as little as it takes. A remembered size from a larger screen
// or another scale comes back whole on this one.
QRect FitInto(const QRect &frame, const QRect &available);
