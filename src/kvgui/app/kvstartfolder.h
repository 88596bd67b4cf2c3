// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes a game folder the working folder before the main window opens: the
// one the editor was started in when it is one, else the last one it worked
// in, else the one the user chooses in the welcome. False when the user
// closes the welcome without one.
bool EnterStartFolder();
