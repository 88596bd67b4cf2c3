// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/readfile.h"
#include "kvcore/io/savefile.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

TJSONReadNotes TJSONStreamClass::LoadFromFile(const QString &fileName, TJSONEncoding encoding)
{
    const QByteArray bytes = ReadWholeFile(fileName);
    return ReadJSON(*this, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), encoding);
}

void TJSONStreamClass::SaveToFile(const QString &fileName, TJSONEncoding encoding) const
{
    // The whole text is produced first, so a failing write leaves the file alone.
    SaveFileAtomically(fileName, WriteJSON(*this, encoding));
}
