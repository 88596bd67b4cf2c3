// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TJSONStreamClass;

// The archive name offered in the save dialog: "modauthor - modname.zip",
// without the author part when there is none, and "Névtelen Mod" for a
// missing name. Characters that would make it a path or that file systems
// forbid become '_'. Throws EInvalidCast when either member is not a string.
QString SuggestedModFileName(TJSONStreamClass *document);
