// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Forces what was written to the file onto the disk (fsync, FlushFileBuffers);
// false when the file cannot be opened or flushed.
bool FlushToDisk(const QString &fileName);
