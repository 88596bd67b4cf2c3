// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string_view>

// The packer's temporary files sit beside the archive, which may be in the
// game folder. Their names carry a mark of their own, so that a scan knows
// them even when a killed run left them behind: ".NAME.kvpack-XXXXXX" and
// that followed by one more ".PART" (libzip's own file, the deflate spool).

// A QTemporaryFile template beside zipFileName; part is empty or the extra
// ending without its dot.
QString PackTempTemplate(const QString &zipFileName, const QString &part = {});

bool IsPackTempName(std::string_view fileName);
