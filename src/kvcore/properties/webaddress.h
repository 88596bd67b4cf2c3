// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

// The web address to open for a text taken from a data file: trimmed of
// spaces and control characters at both ends; an address without a scheme
// is taken as http. Anything but an http or https address with a host gives
// an empty QUrl: the text may come from someone else's mod, and handing it
// to the desktop as it is could start a local program.
QUrl WebAddress(const QString &text);
