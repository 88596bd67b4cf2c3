// SPDX-License-Identifier: GPL-3.0-or-later
#include "browserstandin.h"
#include "dialoganswerer.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"

#include <QAction>
#include <QRegularExpression>
#include <QTest>

class TestWebLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void helpPages_data();
    void helpPages();
    void pageThatCannotOpenShowsNothing();

private:
    TMainWindowFixture m_window;
    // Created fresh in init; pageThatCannotOpenShowsNothing resets it so no URL handler is
    // installed while the forum entry fires.
    std::unique_ptr<TBrowserStandIn> m_browser;
};

void TestWebLinks::initTestCase()
{
    InitApplication();
}

void TestWebLinks::init()
{
    // Every test starts from an empty JSON document.
    m_window.Open("{}");
    m_browser = std::make_unique<TBrowserStandIn>();
}

void TestWebLinks::cleanup()
{
    m_browser.reset();
    m_window.Close();
}

void TestWebLinks::helpPages_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("mod guide") << QStringLiteral("KVAShowModHelp") << QStringLiteral("/modok/leiras") << false;
    QTest::newRow("mods") << QStringLiteral("KVAShowMods") << QStringLiteral("/modok") << false;
    QTest::newRow("tool's page") << QStringLiteral("KVAShowKarvelinPage") << QStringLiteral("/karvelin") << false;
    QTest::newRow("forum") << QStringLiteral("KVAShowKarvelinForum") << QStringLiteral("/forum/Modok/Karvelin") << true;
}

void TestWebLinks::helpPages()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(bool, enabled);
    auto *entry = m_window->findChild<QAction *>(action);
    QVERIFY(entry);
    const QUrl page(QStringLiteral("http://" KV_SITE_HOST) + path);

    QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Súgó"), entry));
    QCOMPARE(entry->isEnabled(), enabled);
    // A disabled entry ignores the click, so nothing is opened; an enabled one must open its page
    // exactly once, as a duplicate would make the lists differ.
    QCOMPARE(m_browser->Opened, enabled ? QList<QUrl>{page} : QList<QUrl>{});

    // The disabled entries know their page, should anything ever enable them.
    if (!enabled) {
        entry->setEnabled(true);
        entry->trigger();
        QCOMPARE(m_browser->Opened, QList<QUrl>{page});
    }
}

void TestWebLinks::pageThatCannotOpenShowsNothing()
{
    // Without a handler the test platform has no browser: opening fails.
    m_browser.reset();
    // QTest fails the test if no warning naming the forum path appears, so this also proves an
    // open was attempted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openUrl.*/forum/Modok/Karvelin")));
    DialogAnswerer answerer({});
    QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Súgó"), NamedAction(*m_window, "KVAShowKarvelinForum")));
    m_browser = std::make_unique<TBrowserStandIn>();
    // The answerer was given no answers, and any box shown would be recorded here.
    QVERIFY(answerer.Boxes().isEmpty());
    QVERIFY(m_window->isVisible());
    QVERIFY(NamedAction(*m_window, "KVAShowKarvelinForum")->isEnabled());
}

QTEST_MAIN(TestWebLinks)
#include "tst_weblinks.moc"
