// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows reads and writes files by number in text mode, which would drop
// each "\r" and make each "\n" "\r\n", and hands their handles to the programs
// it starts, unless told otherwise; each system's unit says how it is told.

// The flags that open a file to read or to write as bytes, for this process
// only.
extern const int RawReadFlags;
extern const int RawWriteFlags;

// Makes standard input or output carry bytes as they are.
void MakeStandardHandleRaw(int handle);
