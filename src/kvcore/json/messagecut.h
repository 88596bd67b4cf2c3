// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Text from outside (a name, a server's words) as a message quotes it: at
// most 100 characters, followed by "…" when there was more. A message box
// with megabytes of text takes the editor many seconds to build.
QString CutForMessage(const QString &text);
