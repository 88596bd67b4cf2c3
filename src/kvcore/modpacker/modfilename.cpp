// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/modfilename.h"

#include "kvcore/json/jsonmembers.h"
#include "kvcore/modpacker/windowsnames.h"

namespace {

// The suggestion comes from the data file, which may come from anybody: a
// name like "../../x" must not point the dialog at another folder.
QString FileNamePart(const std::string &text)
{
    QString part = QString::fromUtf8(text);
    for (QChar &c : part) {
        if (IsWindowsForbidden(c.unicode()))
            c = QLatin1Char('_');
    }
    return part;
}

} // namespace

QString SuggestedModFileName(TJSONStreamClass *document)
{
    QString name;
    const std::string author = GetStr(document, "modauthor", {});
    if (!author.empty())
        name += FileNamePart(author) + QStringLiteral(" - ");
    const std::string modName = GetStr(document, "modname", {});
    name += modName.empty() ? QStringLiteral("Névtelen Mod") : FileNamePart(modName);
    return name + QStringLiteral(".zip");
}
