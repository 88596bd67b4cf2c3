// SPDX-License-Identifier: GPL-3.0-or-later
// Karvelin, the modding tool for Brondal. Started in the game's folder, or
// given it on the command line.
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvcommandline.h"
#include "kvgui/app/kvformmain.h"

#include "kvcore/io/standardstreams.h"

int main(int argc, char *argv[])
{
    TKVApplication app(argc, argv);
    if (const std::optional<int> exitCode = ApplyCommandLine(TKVApplication::arguments()))
        return FinishStandardOutput("karvelin", *exitCode);
    TKVFormMain window;
    window.show();
    return TKVApplication::exec();
}
