// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A program started with standard input or output closed would find the next
// file it opens under that number, and read or write it as standard input or
// output. Called first thing in main, before anything opens a file: the
// closed numbers are taken by a stand-in that fails every read and write.
void HoldClosedStandardHandles();
bool StandardInputWasClosed();
bool StandardOutputWasClosed();

// Flushes standard output at a program's end. A write that failed (a full
// disk, a closed pipe, /dev/full) is said on standard error as
// "PROGRAM: write error: REASON" and makes a success a failure (exit code 1),
// as the shell's own tools do; otherwise exitCode comes back as it was.
int FinishStandardOutput(const char *program, int exitCode);

// A program without a console of its own (the editor on Windows) writes to
// the console it was started from, if any, as a console program would.
void AttachParentConsole();
