// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/savefile.h"

#include "kvcore/io/atomicfile.h"
#include "kvcore/io/filenamebytes.h"
#include "kvcore/io/makefolders.h"
#include "kvcore/json/jsonexceptions.h"

#include <QFileInfo>

// The file's folders are made before the atomic file is opened, so that it has a directory to be
// written in.
void SaveFileAtomically(const QString &fileName, std::string_view bytes)
{
    // For a name without a folder, such as "a.json", QFileInfo gives "." as the path.
    const QString folder = QFileInfo(fileName).path();
    if (!MakeFolders(folder))
        throw EFileError("Unable to create directory \"" + FileNameText(folder) + "\"");
    TAtomicFile file(fileName);
    file.Write(bytes);
    // Commit comes only after the single Write has returned.
    file.Commit();
}
