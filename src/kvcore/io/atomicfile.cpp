// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/atomicfile.h"

#include "kvcore/io/filenamebytes.h"
#include "kvcore/json/jsonexceptions.h"

#include <QFileInfo>

#include <string>

// Keeps the temporary file in the target's own folder, hidden by a leading dot, so the rename in
// Commit stays within one folder: "stuff.json" has the path ".", which gives
// "./.stuff.json.XXXXXX".
QString TAtomicFile::HiddenTemplate(const QString &target)
{
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

void TAtomicFile::Fail(TFailure failure, const char *systemText, const std::string &reason) const
{
    // The message quotes the name as the system has it, while the caller's name and the user's
    // reason go separately into the exception for FailureText.
    throw EFileError(std::string(failure.What) + " \"" + FileNameText(m_fileName) + "\": " + systemText, failure.Action,
                     m_fileName.toStdString(), reason);
}
