// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/systemarguments.h"

#include "kvcore/io/filenamebytes.h"

QStringList SystemArguments(int argc, char *argv[])
{
    QStringList arguments;
    // Starts at 1 to skip the program's name, and passes each argument through FileNameFromBytes.
    for (int i = 1; i < argc; ++i)
        arguments.append(FileNameFromBytes(argv[i]));
    return arguments;
}
