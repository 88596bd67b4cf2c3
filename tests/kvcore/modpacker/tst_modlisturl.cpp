// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/usersettings.h"
#include "kvcore/modpacker/modlisturl.h"

#include <QStandardPaths>
#include <QTest>

class TestModListUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void firstUsableAddressIsAsked_data();
    void firstUsableAddressIsAsked();
    void chosenAddressOverridesTheSettings();
};

void TestModListUrl::initTestCase()
{
    // The settings file of the test, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    // Besides turning test mode on, this checks that the settings file does not lie under the home
    // folder's .config, so the writes below go to the test's own file.
    QVERIFY(!UserSettings()->fileName().startsWith(
        QStandardPaths::standardLocations(QStandardPaths::HomeLocation).first() + QStringLiteral("/.config/")));
}

void TestModListUrl::init()
{
    // Each row starts with neither the variable nor the setting, so an earlier row's value cannot
    // decide the address.
    qunsetenv(ModListUrlVariable);
    UserSettings()->remove(ModListUrlSetting);
}

void TestModListUrl::firstUsableAddressIsAsked_data()
{
    QTest::addColumn<QString>("environment"); // null: not set
    QTest::addColumn<QString>("setting");     // null: not set
    QTest::addColumn<QString>("asked");

    const QString builtIn = QStringLiteral(KV_MOD_LIST_URL);
    const QString fromSetting = QStringLiteral("http://setting.example/mods/karvelin.json");
    const QString fromEnvironment = QStringLiteral("https://environment.example/karvelin.json");
    // The order is the environment variable, then the setting, then the built-in address. A value
    // that is empty, neither http nor https, or not an address at all passes on to the next
    // source.
    QTest::newRow("neither: the built-in one") << QString() << QString() << builtIn;
    QTest::newRow("the setting") << QString() << fromSetting << fromSetting;
    QTest::newRow("the environment before the setting") << fromEnvironment << fromSetting << fromEnvironment;
    QTest::newRow("an empty variable is not set") << QStringLiteral("") << fromSetting << fromSetting;
    QTest::newRow("no web address in the variable")
        << QStringLiteral("ftp://environment.example/karvelin.json") << fromSetting << fromSetting;
    QTest::newRow("no address in the setting") << QString() << QStringLiteral("karvelin.json") << builtIn;
}

void TestModListUrl::firstUsableAddressIsAsked()
{
    QFETCH(QString, environment);
    QFETCH(QString, setting);
    QFETCH(QString, asked);
    // A null QString means unset. The empty but non-null string of one row is put into the
    // environment, to show that an empty variable is passed over.
    if (!environment.isNull())
        qputenv(ModListUrlVariable, environment.toUtf8());
    if (!setting.isNull())
        UserSettings()->setValue(ModListUrlSetting, setting);
    QCOMPARE(ModListUrl().toString(), asked);
}

void TestModListUrl::chosenAddressOverridesTheSettings()
{
    // The address given to SetModListUrl is returned even though the environment variable is set,
    // which would win otherwise.
    qputenv(ModListUrlVariable, "http://environment.example/karvelin.json");
    const QUrl chosen(QStringLiteral("http://127.0.0.1:8080/karvelin.json"));
    SetModListUrl(chosen);
    QCOMPARE(ModListUrl(), chosen);
}

QTEST_GUILESS_MAIN(TestModListUrl)
#include "tst_modlisturl.moc"
