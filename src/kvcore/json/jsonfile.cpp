// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/savefile.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

void TJSONStreamClass::LoadFromFile(const QString &fileName)
{
    ReadJSON(*this, ReadWholeFile(fileName));
}

void TJSONStreamClass::SaveToFile(const QString &fileName) const
{
    // The whole text is produced first, so a failing write leaves the file alone.
    SaveFileAtomically(fileName, WriteJSON(*this));
}
