// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kvapplication.h"
#include "app/kvformmain.h"
#include "dialoganswerer.h"
#include "mainwindowfixture.h"
#include "menuclick.h"

#include <QAction>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QTest>

class TestWebLinks : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Stands in for the browser.
    void OpenUrl(const QUrl &url) { m_openedUrls.append(url); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void helpPages_data();
    void helpPages();
    void pageThatCannotOpenShowsNothing();

private:
    std::unique_ptr<TGameFolder> m_folder;
    std::unique_ptr<TKVFormMain> m_window;
    QList<QUrl> m_openedUrls;
};

void TestWebLinks::initTestCase()
{
    InitApplication();
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "OpenUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "OpenUrl");
}

void TestWebLinks::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestWebLinks::init()
{
    m_folder = std::make_unique<TGameFolder>();
    WriteFile(TKVFormMain::DocumentFileName, "{}");
    m_window = OpenMainWindow();
    m_openedUrls.clear();
}

void TestWebLinks::cleanup()
{
    m_window.reset();
    m_folder.reset();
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
    QCOMPARE(m_openedUrls, enabled ? QList<QUrl>{page} : QList<QUrl>{});

    // The disabled entries know their page, should anything ever enable them.
    if (!enabled) {
        entry->setEnabled(true);
        entry->trigger();
        QCOMPARE(m_openedUrls, QList<QUrl>{page});
    }
}

void TestWebLinks::pageThatCannotOpenShowsNothing()
{
    // Without a handler the test platform has no browser: opening fails.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openUrl.*/forum/Modok/Karvelin")));
    DialogAnswerer answerer({});
    QVERIFY(ClickMenuEntry(*m_window, QStringLiteral("Súgó"), m_window->KVAShowKarvelinForum));
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "OpenUrl");
    QVERIFY(answerer.Boxes().isEmpty());
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->KVAShowKarvelinForum->isEnabled());
}

QTEST_MAIN(TestWebLinks)
#include "tst_weblinks.moc"
