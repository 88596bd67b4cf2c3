// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>

#include <cstdint>

class TKVDocument;
class TTerrainPreview;
struct TFieldRef;
struct TTerrainRequest;

// The terrain picture the map shows for the document: the ready-made one of
// the classic world, or one generated from the seed and the terrain colours.
// It follows the document by itself: a load chooses the picture, and an
// edit of the seed or a colour refreshes a generated one once the edits
// pause; the ready-made picture stays until Generate.
class TTerrainPicture : public QObject
{
    Q_OBJECT

public:
    explicit TTerrainPicture(TKVDocument &document, QObject *parent = nullptr);

    // Stays at one address for the object's life.
    const QImage &Picture() const { return m_picture; }
    // A new picture for the seed and colours, at once.
    void Generate();

Q_SIGNALS:
    void PictureChanged();

private:
    void Loaded();
    void FieldChanged(const TFieldRef &field);
    void LoadReadyMade();
    void Show(const QImage &picture);
    TTerrainRequest Request() const;

    TKVDocument &m_document;
    TTerrainPreview *m_preview;
    QImage m_picture;
    // The seed as the noise has it: a load and an edit of the seed set it, a
    // new set of values from the source editor does not.
    std::int32_t m_seed = 0;
    bool m_generated = false;
};
