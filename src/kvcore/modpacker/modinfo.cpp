// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/modinfo.h"

#include "kvcore/app/version.h"

// Builds the lines in an array and joins them, each followed by CR LF; with newCount 3 the tenth
// line reads "     New files: 3".
std::string ModInfoText(int newCount, int modifiedCount)
{
    // The sixth banner row ends with KarvelinVersionText(), the only text not fixed here or taken
    // from the arguments.
    const std::string lines[] = {
        "",
        " Packed with",
        " #  #  ##  ###  #  # #### #    ### #  #",
        " # #  #  # #  # #  # #    #     #  ## #",
        " ###  #### ###  #  # ###  #     #  # ##",
        " #  # #  # #  #  ##  #### #### ### #  #  " + KarvelinVersionText(),
        "",
        " == Info ==================================",
        "",
        "     New files: " + std::to_string(newCount),
        "     Modified files: " + std::to_string(modifiedCount),
    };
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}
