// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamefolder.h"
#include "kvcore/document/kvdocument.h"

#include <optional>

// A document read from its data file in a temporary game folder. Saved()
// writes it to another file, so that its bytes can be compared with the
// ones it had at any moment.
class TLoadedDocument
{
public:
    explicit TLoadedDocument(const QByteArray &json)
    {
        WriteFile(TKVDocument::FileName, json);
        m_failure = m_document.Load();
    }

    TKVDocument &Document() { return m_document; }
    const std::optional<TLoadFailure> &LoadFailure() const { return m_failure; }

    QByteArray Saved()
    {
        const QString fileName = QStringLiteral("saved.json");
        m_document.Save(fileName);
        return FileBytes(fileName);
    }

private:
    TGameFolder m_folder; // first in, last out: the document's files live in it
    TKVDocument m_document;
    std::optional<TLoadFailure> m_failure;
};
