// SPDX-License-Identifier: GPL-3.0-or-later
#include "browserstandin.h"
#include "contrast.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformabout.h"
#include "kvgui/app/kvformmain.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

// Each test opens the about box through the real menu entry, on a main window opened afresh for
// that test, and checks it while it runs as a modal dialog.
class TestKVFormAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void layoutAndTexts();
    void creditOpensItsPageAndStaysOpen();
    void closes_data();
    void closes();
    void textsReadOnADarkDesktop();

private:
    // Opens the about box from the "Súgó" menu and runs the steps while it is
    // open; a box the steps leave open is closed. Returns the box's result.
    int WithAbout(const std::function<void(TKVFormAbout &)> &steps);

    // Opened on the document "{}" before every test and closed after it.
    TMainWindowFixture m_window;
    // Made new for every test and reset before the window closes; the tests read its Opened list
    // to see which URLs a click sent out.
    std::unique_ptr<TBrowserStandIn> m_browser;
};

void TestKVFormAbout::initTestCase()
{
    InitApplication();
}

void TestKVFormAbout::init()
{
    m_window.Open("{}");
    m_browser = std::make_unique<TBrowserStandIn>();
}

void TestKVFormAbout::cleanup()
{
    m_browser.reset();
    m_window.Close();
}

int TestKVFormAbout::WithAbout(const std::function<void(TKVFormAbout &)> &steps)
{
    // -1 is no dialog code: QDialog::Accepted and Rejected are 1 and 0, so -1 after the click
    // means finished never fired.
    int result = -1;
    // Asks until the box is there: the menu's own events come first.
    QTimer whileOpen;
    // The result is read as soon as the menu click returns, so the box is expected to have opened
    // and closed inside that call; the steps therefore run from this timer, which fires in the
    // event loop the open box runs.
    connect(&whileOpen, &QTimer::timeout, this, [&] {
        auto *about = qobject_cast<TKVFormAbout *>(QApplication::activeModalWidget());
        if (!about)
            return;
        // Stopped first, so that a step that runs the event loop cannot enter this handler a
        // second time.
        whileOpen.stop();
        // Connected before the steps, so a close done by the steps is recorded as well; the
        // reference to result stays valid because the box closes before WithAbout returns.
        connect(about, &QDialog::finished, this, [&result](int code) { result = code; });
        steps(*about);
        // Ending the box lets the menu click return; a box closed here reports Rejected.
        if (about->isVisible())
            about->reject();
    });
    whileOpen.start(10);
    // ClickMenuEntry gives false when the "Súgó" menu holds no KVAShowAbout action; the result is
    // then still -1.
    if (!ClickMenuEntry(*m_window, QStringLiteral("Súgó"), NamedAction(*m_window, "KVAShowAbout")))
        QTest::qFail("no about entry in the menu", __FILE__, __LINE__);
    else if (result == -1)
        QTest::qFail("the about box did not open", __FILE__, __LINE__);
    return result;
}

void TestKVFormAbout::layoutAndTexts()
{
    // Away from the middle, so that centred on the screen differs from centred on the window.
    m_window->move(0, 0);
    const int result = WithAbout([this](TKVFormAbout &about) {
        QCOMPARE(about.windowTitle(), QStringLiteral("A Karvelin névjegye"));
        QVERIFY(about.isModal());
        // The same minimum and maximum size keep the box at 514 × 260.
        QCOMPARE(about.size(), QSize(514, 260));
        QCOMPARE(about.minimumSize(), about.maximumSize());
        const QPoint screenCentre = m_window->screen()->availableGeometry().center();
        // Within the window frame's few pixels.
        QVERIFY((about.geometry().center() - screenCentre).manhattanLength() <= 8);
        // With the window at (0, 0), a box centred on the window would be far more than 50 pixels
        // from the screen's centre.
        QVERIFY((about.geometry().center() - m_window->geometry().center()).manhattanLength() > 50);
        QCOMPARE(about.palette().color(QPalette::Window), QColor(0xF4F4F4));

        const auto *image = NamedChild<QLabel>(about, "Image1");
        // The label is 224 wide but its picture is 222 × 222.
        QCOMPARE(image->geometry(), QRect(0, 0, 224, 222));
        QCOMPARE(image->pixmap().size(), QSize(222, 222));
        const auto *title = NamedChild<QLabel>(about, "Label1");
        QCOMPARE(title->text(), QStringLiteral("Karvelin"));
        QCOMPARE(title->pos(), QPoint(232, 16));
        QVERIFY(title->font().bold());
        // The title's font is about 50 pixels high; one pixel either way is allowed.
        QVERIFY(qAbs(QFontMetrics(title->font()).height() - 50) <= 1);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0x2A2A2A));
        const auto *version = NamedChild<QLabel>(about, "Label2");
        QCOMPARE(version->text(), QStringLiteral("v" KV_PROJECT_VERSION " (" KV_TARGET_SYSTEM ")"));
        QCOMPARE(version->pos(), QPoint(232, 72));
        const auto *authors = NamedChild<QLabel>(about, "Label3");
        QVERIFY(authors->text().startsWith(QStringLiteral("Programozta: ")));
        QCOMPARE(authors->pos(), QPoint(232, 104));
        const auto *credit = NamedChild<QLabel>(about, "Label4");
        QCOMPARE(credit->text(), QStringLiteral("Ikonok: Tango Desktop Project"));
        QCOMPARE(credit->pos(), QPoint(232, 128));
        QCOMPARE(credit->cursor().shape(), Qt::PointingHandCursor);
        // A band along the bottom edge, from y 220 to the box's height of 260; the OK button, from
        // 226 to 254, lies inside it.
        QCOMPARE(NamedChild<QWidget>(about, "Shape1")->geometry(), QRect(0, 220, 514, 40));
        const auto *ok = NamedChild<QPushButton>(about, "BitBtn1");
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(ok->geometry(), QRect(404, 226, 100, 28));
        QVERIFY(ok->isDefault());
    });
    // The steps leave the box open, so WithAbout rejects it.
    QCOMPARE(result, int(QDialog::Rejected));
}

void TestKVFormAbout::creditOpensItsPageAndStaysOpen()
{
    WithAbout([this](TKVFormAbout &about) {
        QTest::mouseClick(NamedChild<QLabel>(about, "Label4"), Qt::LeftButton);
        // Exactly one URL is opened by one click, and the box stays up.
        QCOMPARE(m_browser->Opened,
                 QList<QUrl>{QUrl(QStringLiteral("http://tango.freedesktop.org/Tango_Icon_Library"))});
        QVERIFY(about.isVisible());
        // Only the credit is a link.
        QTest::mouseClick(NamedChild<QLabel>(about, "Label3"), Qt::LeftButton);
        // A click on the authors' line adds nothing to the opened list.
        QCOMPARE(m_browser->Opened.size(), 1);
    });
}

void TestKVFormAbout::closes_data()
{
    QTest::addColumn<bool>("okButton");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << true << int(QDialog::Accepted);
    QTest::newRow("close box") << false << int(QDialog::Rejected);
}

void TestKVFormAbout::closes()
{
    QFETCH(bool, okButton);
    QFETCH(int, result);
    const int closedWith = WithAbout([okButton](TKVFormAbout &about) {
        if (okButton)
            QTest::mouseClick(NamedChild<QPushButton>(about, "BitBtn1"), Qt::LeftButton);
        else
            about.close();
        // The box must already be hidden here, so the result counted is the one the click or close
        // gave, not WithAbout's reject.
        QVERIFY(!about.isVisible());
    });
    QCOMPARE(closedWith, result);
    // Closing the box opens no page.
    QVERIFY(m_browser->Opened.isEmpty());
}

// The box keeps its own light background: its texts must not take the
// desktop's light text colour onto it.
void TestKVFormAbout::textsReadOnADarkDesktop()
{
    // The dark palette is held for the whole test, so the box is opened and grabbed while it is in
    // force.
    const TDarkPalette dark;
    WithAbout([](TKVFormAbout &about) {
        const QImage shown = about.grab().toImage();
        for (const char *name : {"Label1", "Label2", "Label3", "Label4"}) {
            const QRect area = NamedChild<QLabel>(about, name)->geometry();
            // The contrast of each label is measured over its own area of the grabbed picture; the
            // failing label's object name is printed.
            QVERIFY2(TextContrast(shown, area) >= 4.5, name);
        }
    });
}

QTEST_MAIN(TestKVFormAbout)
#include "tst_kvformabout.moc"
