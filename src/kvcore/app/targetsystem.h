// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system the program was built for, as its version text names it; each
// system's unit says its own name.
const char *TargetSystemName();
