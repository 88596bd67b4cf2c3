// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A write past the system's file size limit ends the process by a signal
// unless it is ignored: then the write fails with "File too large" like any
// other, the save is reported and undone, and the user's edits stay. Called
// once at start by each program.
void IgnoreFileSizeLimitSignal();
