// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <optional>

// The editor's command line: --help and --version print and end the
// program; a folder named makes it the working folder, as if the editor had
// been started there. Nothing when the editor goes on to open, else the exit
// code after what was printed (2 for a command line it cannot follow).
std::optional<int> ApplyCommandLine(const QStringList &arguments);

// Whether the command line asks only for --help or --version: then it is
// answered before any window system is reached, without a display.
bool AsksForInformation(int argc, char **argv);

// Answers --help and --version without a window system: the exit code.
int ShowInformation(int &argc, char **argv);
