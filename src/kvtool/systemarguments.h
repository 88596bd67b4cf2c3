// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The arguments after the program's name, as the system gave them: a file
// name as FileNameFromBytes keeps it, so that FileNameBytes gives the file.
QStringList SystemArguments(int argc, char *argv[]);
