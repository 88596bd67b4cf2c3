// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/rawhandles.h"

#include <fcntl.h>

const int RawReadFlags = O_RDONLY | O_CLOEXEC;
const int RawWriteFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;

// Every handle carries bytes as they are.
void MakeStandardHandleRaw(int)
{}
