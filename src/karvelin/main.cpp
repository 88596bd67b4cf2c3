// SPDX-License-Identifier: GPL-3.0-or-later
// Karvelin, the modding tool for Brondal. Started in the game's folder.
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"

int main(int argc, char *argv[])
{
    TKVApplication app(argc, argv);
    TKVFormMain window;
    window.show();
    return TKVApplication::exec();
}
