// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/map/terrainpicture.h"

#include "kvcore/document/kvdocument.h"
#include "kvcore/io/readfile.h"
#include "kvcore/map/mapseed.h"
#include "kvcore/map/terrain.h"
#include "kvcore/map/terrainpreview.h"

#include <QFile>

#include <algorithm>
#include <string_view>

namespace {

// True for the seed key and for any key listed in TerrainColorKeys, the root fields that a
// generated picture is made from.
bool IsTerrainInput(std::string_view key)
{
    return key == "random_seed" || std::ranges::find(TerrainColorKeys, key) != std::end(TerrainColorKeys);
}

} // namespace

TTerrainPicture::TTerrainPicture(TKVDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_preview(new TTerrainPreview(this))
{
    m_document.ConnectView(&TKVDocument::Loaded, this, &TTerrainPicture::Loaded);
    m_document.ConnectView(&TKVDocument::FieldChanged, this,
                           [this](TJSONStreamClass *, const TFieldRef &field) { FieldChanged(field); });
    // Delayed pictures from the preview go through Show, just like the immediate ones from
    // Generate, so both end in PictureChanged.
    connect(m_preview, &TTerrainPreview::PictureReady, this, &TTerrainPicture::Show);
}

void TTerrainPicture::Generate()
{
    // Cancelling first means a request still waiting, or a picture being made for older inputs,
    // cannot replace the one shown here.
    m_preview->Cancel();
    m_generated = true;
    Show(m_preview->Generate(Request()));
}

void TTerrainPicture::Loaded()
{
    m_seed = DocumentSeed(m_document.Root());
    // The classic seed gets the ready-made picture instead of a generated one; any other seed is
    // generated at once.
    if (m_seed == ClassicMapSeed)
        LoadReadyMade();
    else
        Generate();
}

void TTerrainPicture::FieldChanged(const TFieldRef &field)
{
    // Fields not owned by the root, and root keys that are neither the seed nor a colour, leave
    // the picture alone.
    if (field.Owner != TFieldOwner::Root || !IsTerrainInput(field.Key))
        return;
    if (std::string_view(field.Key) == "random_seed")
        m_seed = DocumentSeed(m_document.Root());
    // Only a generated picture follows edits; while the ready-made one is shown, edits change the
    // seed but not the picture until Generate.
    if (m_generated)
        m_preview->Request(Request());
}

void TTerrainPicture::LoadReadyMade()
{
    // Without a readable ready-made picture one is generated, so a load
    // always ends with a map.
    m_preview->Cancel();
    QFile file(ClassicMapFileName);
    QImage picture;
    if (!OpenRegularFile(file) || !picture.load(&file, nullptr)) {
        Generate();
        return;
    }
    // Cleared so that later seed or colour edits do not replace the ready-made picture.
    m_generated = false;
    Show(picture);
}

void TTerrainPicture::Show(const QImage &picture)
{
    m_picture = picture;
    Q_EMIT PictureChanged();
}

TTerrainRequest TTerrainPicture::Request() const
{
    return {m_seed, TerrainColors(m_document.Root())};
}
