// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The system's text for a Windows error code (GetLastError), in UTF-8.
std::string WindowsErrorText(int code);
