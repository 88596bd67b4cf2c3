// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder.h"
#include "jsontestutil.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/map/mapseed.h"
#include "kvcore/map/perlinnoise.h"
#include "kvcore/map/terrain.h"
#include "kvcore/map/terrainpicture.h"
#include "kvcore/map/terrainpreview.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Fill colour of the 4×4 ready-made picture these tests write as the classic map file. IsReadyMade
// recognises that picture by its size and by this colour at pixel (0, 0).
const QColor ReadyMadeColor(10, 120, 30);

// The picture the map shows for a seed and the document's colours.
QImage Generated(std::int32_t seed, const TKVDocument &document)
{
    QImage picture;
    // Builds the reference from a fresh TPerlinNoise of the seed and a direct GenerateTerrain
    // call. TTerrainPicture's own picture must equal it pixel for pixel.
    GenerateTerrain(picture, TPerlinNoise(seed), document.Root());
    return picture;
}

bool IsReadyMade(const QImage &picture)
{
    return picture.size() == QSize(4, 4) && picture.pixelColor(0, 0) == ReadyMadeColor;
}

const TPanelRow &MapRow(int tag)
{
    // PanelRow's result is dereferenced without a check, so only tags that the map root panel has
    // may be passed. The rows here use 1 and 2.
    return *PanelRow(TItemKind::MapRoot, tag);
}

} // namespace

class TestTerrainPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aLoadChoosesThePicture_data();
    void aLoadChoosesThePicture();
    void editsRefreshAGeneratedPicture_data();
    void editsRefreshAGeneratedPicture();
    void newValuesFromSourceKeepTheSeed();

private:
    void Open(const QByteArray &json);

    std::unique_ptr<TGameFolder> m_folder;
    std::unique_ptr<TKVDocument> m_document;
    std::unique_ptr<TTerrainPicture> m_picture;
};

void TestTerrainPicture::init()
{
    m_folder = std::make_unique<TGameFolder>();
    m_document = std::make_unique<TKVDocument>();
    m_picture = std::make_unique<TTerrainPicture>(*m_document);
}

void TestTerrainPicture::cleanup()
{
    // Resets in the reverse order of init: first the picture that was built on the document, then
    // the document, then the folder.
    m_picture.reset();
    m_document.reset();
    m_folder.reset();
}

void TestTerrainPicture::Open(const QByteArray &json)
{
    // The JSON becomes the document's file before Load. The check fails unless Load returns a
    // false value, and the map root is then selected.
    WriteFile(TKVDocument::FileName, json);
    QVERIFY(!m_document->Load());
    m_document->Select({TItemKind::MapRoot});
}

void TestTerrainPicture::aLoadChoosesThePicture_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("readyMade"); // the ready-made picture's file; empty: none
    QTest::addColumn<bool>("showsReadyMade");
    // Builds an in-memory PNG of the ready-made picture. The row without a file passes an empty
    // array instead, and the unreadable row passes bytes that are not an image.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(ReadyMadeColor);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // Seed 25, and a document with no seed, show the file when it decodes. A missing or unreadable
    // file, or seed 26, leaves the generated picture.
    QTest::newRow("classic seed") << QByteArray("{\"random_seed\" : 25}") << png << true;
    QTest::newRow("no seed is the classic one") << QByteArray("{}") << png << true;
    QTest::newRow("classic seed, no picture") << QByteArray("{\"random_seed\" : 25}") << QByteArray() << false;
    QTest::newRow("classic seed, unreadable picture")
        << QByteArray("{\"random_seed\" : 25}") << QByteArray("not a picture") << false;
    QTest::newRow("another seed") << QByteArray("{\"random_seed\" : 26}") << png << false;
}

void TestTerrainPicture::aLoadChoosesThePicture()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, readyMade);
    QFETCH(bool, showsReadyMade);
    // An empty readyMade writes no file at all, which differs from the row that writes bytes no
    // image decoder reads.
    if (!readyMade.isEmpty())
        WriteFile(ClassicMapFileName, readyMade);
    // The spy exists before Open, so the change made by the load is counted. Exactly one
    // PictureChanged is required, whichever picture wins.
    QSignalSpy changed(m_picture.get(), &TTerrainPicture::PictureChanged);
    Open(document);
    QCOMPARE(changed.count(), 1);
    // The generated case compares with the picture for the seed that DocumentSeed reads from the
    // loaded root, for example 26 in the "another seed" row.
    if (showsReadyMade)
        QVERIFY(IsReadyMade(m_picture->Picture()));
    else
        QCOMPARE(m_picture->Picture(), Generated(DocumentSeed(m_document->Root()), *m_document));
}

void TestTerrainPicture::editsRefreshAGeneratedPicture_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("generateFirst"); // as the generate button does
    QTest::addColumn<int>("tag");            // 1 the seed, 2 the grass colour
    QTest::addColumn<bool>("refreshes");
    // With seed 26, both a colour edit and a seed edit regenerate. With the classic seed 25, the
    // ready-made picture stays through edits. After Generate, a colour edit refreshes even at seed
    // 25.
    QTest::newRow("colour, seed 26") << 26 << false << 2 << true;
    QTest::newRow("seed, seed 26") << 26 << false << 1 << true;
    QTest::newRow("colour, classic seed") << 25 << false << 2 << false;
    QTest::newRow("seed, classic seed") << 25 << false << 1 << false;
    QTest::newRow("colour, classic seed generated") << 25 << true << 2 << true;
}

void TestTerrainPicture::editsRefreshAGeneratedPicture()
{
    QFETCH(int, seed);
    QFETCH(bool, generateFirst);
    QFETCH(int, tag);
    QFETCH(bool, refreshes);
    QImage readyMade(4, 4, QImage::Format_ARGB32);
    readyMade.fill(ReadyMadeColor);
    // The ready-made file is written in every row, so the rows at seed 25 open on it rather than
    // on a generated picture.
    QDir().mkpath(QFileInfo(ClassicMapFileName).path());
    QVERIFY(readyMade.save(ClassicMapFileName));
    Open("{\"random_seed\" : " + QByteArray::number(seed) + "}");
    if (generateFirst)
        m_picture->Generate();
    // Taken after the optional Generate, so it is the picture that the edit must either replace or
    // leave alone.
    const QImage before = m_picture->Picture();
    QSignalSpy changed(m_picture.get(), &TTerrainPicture::PictureChanged);

    // Tag 1 sets the seed to seed + 3 as a double, for example 29 from 26. Tag 2 writes a colour
    // as a 32-bit unsigned value.
    if (tag == 1)
        m_document->EditField(MapRow(tag), double(seed + 3));
    else
        m_document->EditField(MapRow(tag), std::uint32_t{0xFF3366CC});
    // Typing goes on undisturbed: the picture follows once the edits pause.
    QCOMPARE(m_picture->Picture(), before);
    // wait() returns once PictureChanged arrives within QSignalSpy's default timeout. The new
    // picture must be the one generated from 29 after a seed edit from 26, or from the unchanged
    // seed after a colour edit.
    if (refreshes) {
        QVERIFY(changed.wait());
        QCOMPARE(m_picture->Picture(), Generated(tag == 1 ? seed + 3 : seed, *m_document));
    } else {
        // Waiting the preview's Delay plus 700 ms gives any pending refresh time to fire. None may
        // arrive, and the picture must stay the same.
        QVERIFY(!changed.wait(int(TTerrainPreview::Delay.count()) + 700));
        QCOMPARE(m_picture->Picture(), before);
    }
}

void TestTerrainPicture::newValuesFromSourceKeepTheSeed()
{
    Open("{\"random_seed\" : 26}");
    // The source editor's values bring a seed of their own; the noise keeps
    // the one loaded until the seed itself is edited.
    m_document->ReplaceRoot(ParsedObject("{\"random_seed\" : 30, \"color_grass\" : 0xFF3366CC}"));
    // Generate after ReplaceRoot still uses 26, even though the new root holds 30.
    m_picture->Generate();
    QCOMPARE(m_picture->Picture(), Generated(26, *m_document));
    // Editing the seed field itself to 31 is what moves the noise to the new seed.
    m_document->EditField(MapRow(1), 31.0, false);
    m_picture->Generate();
    QCOMPARE(m_picture->Picture(), Generated(31, *m_document));
}

QTEST_GUILESS_MAIN(TestTerrainPicture)
#include "tst_terrainpicture.moc"
