// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoganswerer.h"
#include "kvcore/app/usersettings.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/map/kvmapcontrol.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QTest>

#include <cmath>

// The settings file is the user's, and other programs and hands edit it:
// whatever it holds, the editor starts, and nothing of it reaches the data
// file.
class TestSettingsValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mapPlaceThatIsNoNumberIsLeftOut_data();
    void mapPlaceThatIsNoNumberIsLeftOut();
};

void TestSettingsValues::initTestCase()
{
    InitApplication();
}

void TestSettingsValues::mapPlaceThatIsNoNumberIsLeftOut_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    for (const char *key : {"map/centerx", "map/centerz", "map/zoom"}) {
        for (const char *value : {"nan", "NaN", "inf", "-inf", "1e999", "-1e999", "hatvan", ""})
            QTest::addRow("%s=%s", key, value) << QString::fromLatin1(key) << QString::fromLatin1(value);
    }
}

void TestSettingsValues::mapPlaceThatIsNoNumberIsLeftOut()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // A first start and quit write every setting, as a user's do.
    TMainWindowFixture window;
    window.Open(DemoDocument());
    const double firstZoom = MapOf(*window)->Zoom();
    {
        DialogAnswerer answerer({QStringLiteral("Igen")});
        QVERIFY(window->close());
    }
    window.DropWindow();
    UserSettings()->setValue(key, value);

    window.Reopen();
    const TKVMapControl *map = MapOf(*window);
    QCOMPARE(map->Zoom(), firstZoom);
    QCOMPARE(map->ViewCenter(0), 0.0);
    QCOMPARE(map->ViewCenter(1), 0.0);

    // A new teleport stands at the map's centre, and the save writes it.
    ClickNode(*window, QStringLiteral("Teleportok"));
    window->ExecuteAction(NamedAction(*window, "KVAAddItem"));
    window->ExecuteAction(NamedAction(*window, "KVASave"));
    const QByteArray saved = FileBytes(TKVFormMain::DocumentFileName);
    TJSONObject root(nullptr);
    ReadJSON(root, std::string_view(saved.constData(), std::size_t(saved.size())), TJSONEncoding::AnsiCodePage);
    const auto *teleports = dynamic_cast<const TJSONArray *>(root.ByName("teleports"));
    QVERIFY(teleports);
    const auto *added = dynamic_cast<const TJSONObject *>(teleports->ItemAt(teleports->Count() - 1));
    QVERIFY(added);
    auto *from = dynamic_cast<TJSONObject *>(added->ByName("from"));
    QVERIFY(from);
    QCOMPARE(GetNum(from, "x", -1), 0.0);
    QCOMPARE(GetNum(from, "z", -1), 0.0);

    {
        // Only whether to quit: nothing is left unsaved.
        DialogAnswerer answerer({QStringLiteral("Igen")});
        QVERIFY(window->close());
        QVERIFY(answerer.AllAnswered());
    }
    window.DropWindow();
    bool isNumber = false;
    const double kept = UserSettings()->value(key).toDouble(&isNumber);
    QVERIFY2(isNumber && std::isfinite(kept), qPrintable(UserSettings()->value(key).toString()));
}

QTEST_MAIN(TestSettingsValues)
#include "tst_settingsvalues.moc"
