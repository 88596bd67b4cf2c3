// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder.h"
#include "kvcore/document/kvdocument.h"
#include "kvcore/json/jsonmembers.h"

#include <QTest>
#include <QUndoStack>

namespace {

// One building with two positions.
const QByteArray Building =
    "{\"buildings\" : {\"H\" : {\"zone\" : \"a\", \"position\" : [{\"x\" : 1, \"y\" : 0, \"z\" : 1},"
    " {\"x\" : 2, \"y\" : 0, \"z\" : 2}]}}}";

} // namespace

class TestKVDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stepsAnnounceTheirChangeWithTheSelectionInPlace_data();
    void stepsAnnounceTheirChangeWithTheSelectionInPlace();

private:
    std::unique_ptr<TGameFolder> m_folder;
    std::unique_ptr<TKVDocument> m_document;
};

void TestKVDocument::init()
{
    m_folder = std::make_unique<TGameFolder>();
    WriteFile(TKVDocument::FileName, Building);
    m_document = std::make_unique<TKVDocument>();
    QVERIFY(!m_document->Load());
    TJSONStreamClass *building = GetObj(m_document->Root(), "buildings", false)->ValueAt(0);
    m_document->Select(*m_document->SelectionOf(building));
}

void TestKVDocument::cleanup()
{
    m_document.reset();
    m_folder.reset();
}

void TestKVDocument::stepsAnnounceTheirChangeWithTheSelectionInPlace_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("heard"); // what a view hears, and the position selected then
    QTest::newRow("add a position") << QStringLiteral("add")
                                    << QStringList{QStringLiteral("change @2"), QStringLiteral("selection @2")};
    QTest::newRow("undo the add") << QStringLiteral("add, undo")
                                  << QStringList{QStringLiteral("change @0"), QStringLiteral("selection @0")};
    QTest::newRow("redo the add") << QStringLiteral("add, undo, redo")
                                  << QStringList{QStringLiteral("change @2"), QStringLiteral("selection @2")};
    QTest::newRow("remove the last position")
        << QStringLiteral("remove") << QStringList{QStringLiteral("change @0"), QStringLiteral("selection @0")};
    QTest::newRow("undo the removal") << QStringLiteral("remove, undo")
                                      << QStringList{QStringLiteral("change @1"), QStringLiteral("selection @1")};
}

void TestKVDocument::stepsAnnounceTheirChangeWithTheSelectionInPlace()
{
    QFETCH(QString, step);
    QFETCH(QStringList, heard);
    const QStringList actions = step.split(QStringLiteral(", "));
    QStringList events;
    const auto hear = [&](const char *what) {
        return [&events, this, what] {
            events.append(QStringLiteral("%1 @%2").arg(QLatin1String(what)).arg(m_document->Selection().Position));
        };
    };
    connect(m_document.get(), &TKVDocument::FieldChanged, this, hear("change"));
    connect(m_document.get(), &TKVDocument::SelectionChanged, this, hear("selection"));
    for (const QString &action : actions) {
        events.clear();
        if (action == QStringLiteral("add")) {
            m_document->AddPosition(5, 5);
        } else if (action == QStringLiteral("remove")) {
            m_document->SetPosition(1);
            events.clear();
            m_document->RemovePosition();
        } else if (action == QStringLiteral("undo")) {
            m_document->UndoStack()->undo();
        } else {
            m_document->UndoStack()->redo();
        }
    }
    QCOMPARE(events, heard);
}

QTEST_GUILESS_MAIN(TestKVDocument)
#include "tst_kvdocument.moc"
