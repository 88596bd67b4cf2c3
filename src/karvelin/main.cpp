// SPDX-License-Identifier: GPL-3.0-or-later
// Karvelin, the modding tool for Brondal. Started in the game's folder, given
// it on the command line, or in the game folder it worked in last.
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvcommandline.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/kvstartfolder.h"

#include "kvcore/io/standardstreams.h"

int main(int argc, char *argv[])
{
    HideQtWarningsUnlessAsked();
    if (AsksForInformation(argc, argv))
        return FinishStandardOutput("karvelin", ShowInformation(argc, argv));
    TKVApplication app(argc, argv);
    if (const std::optional<int> exitCode = ApplyCommandLine(TKVApplication::arguments()))
        return FinishStandardOutput("karvelin", *exitCode);
    // A folder named on the command line is opened as it is, game folder or not.
    const bool folderNamed = TKVApplication::arguments().size() > 1;
    if (!folderNamed && !EnterStartFolder())
        return 0;
    TKVFormMain window;
    window.show();
    return TKVApplication::exec();
}
