// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/properties/kvcolorbutton.h"
#include "namedchild.h"

#include "kvgui/properties/kvformcolorpicker.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Answer = std::function<void(TKVFormColorPicker &)>;

// Answers the picker that a click opens, once it is the modal window. Any
// other modal window, or a picker the answer left open, is rejected so that
// the test fails instead of hanging.
class PickerAnswerer
{
public:
    // With no answer, every picker is simply rejected. The counts are read as soon as the click
    // returns, so the 10 ms timer has to fire while the picker's modal loop is still running.
    explicit PickerAnswerer(Answer answer = {})
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    int PickersShown() const { return m_pickersShown; }
    int OthersShown() const { return m_othersShown; }
    bool LeftOpen() const { return m_leftOpen; }

private:
    // Returns at once when no modal widget is up, or when the active modal widget is not a
    // QDialog.
    void Poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *picker = qobject_cast<TKVFormColorPicker *>(dialog);
        if (!picker) {
            ++m_othersShown;
            dialog->reject();
        } else if (picker == m_answered) {
            m_leftOpen = true;
            picker->reject();
        } else {
            ++m_pickersShown;
            m_answered = picker;
            if (m_answer)
                m_answer(*picker);
            else
                picker->reject();
        }
    }

    Answer m_answer;
    QTimer m_timer;
    // A QPointer becomes null once the picker is destroyed, so a later picker created at the same
    // address is not taken for the one already answered.
    QPointer<TKVFormColorPicker> m_answered;
    int m_pickersShown = 0;
    int m_othersShown = 0;
    bool m_leftOpen = false;
};

// Grabs the rendered widget and samples its middle pixel, e.g. (87, 12) for the 174×24 swatch used
// here.
QColor CentreColor(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(widget->width() / 2, widget->height() / 2);
}

// Ctrl+A selects the current text, so the typed text replaces it instead of being inserted next to
// it.
void TypeInto(QSpinBox *spinEdit, const QString &text)
{
    spinEdit->setFocus();
    QTest::keyClick(spinEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinEdit, text);
}

} // namespace

// Registering the std::function type lets it be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Answer)

class TestKVColorButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newSwatchIsBlack();
    void showsRedGreenBlueNeverAlpha_data();
    void showsRedGreenBlueNeverAlpha();
    void clickOpensThePickerOnTheSwatchColor();
    void closingThePicker_data();
    void closingThePicker();
    void onlyALeftClickOpensThePicker_data();
    void onlyALeftClickOpensThePicker();
    void keysOpenThePicker_data();
    void keysOpenThePicker();
    void screenReaderSeesAButtonWithItsColor_data();
    void screenReaderSeesAButtonWithItsColor();

private:
    // Owns the swatch through parenting, so resetting it in cleanup destroys both and each test
    // starts from a new swatch.
    std::unique_ptr<QWidget> m_window;
    TKVColorButton *m_swatch = nullptr;
    // One entry per ColorChanged signal, holding the value at that moment as eight lower-case hex
    // digits, e.g. "change 80ff4000".
    QStringList m_events;
};

void TestKVColorButton::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->setGeometry(100, 60, 600, 400);
    m_swatch = new TKVColorButton(m_window.get());
    // The 174×24 size bounds the click points used below: (20, 12) is inside and (173, 23) is the
    // last pixel in the corner.
    m_swatch->setGeometry(8, 8, 174, 24);
    m_events.clear();
    connect(m_swatch, &TKVColorButton::ColorChanged, this, [this] {
        m_events.append(QStringLiteral("change %1").arg(m_swatch->ColorValue(), 8, 16, QLatin1Char('0')));
    });
    m_window->show();
    // Waits for activation so that keyboard focus and key clicks reach the window.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestKVColorButton::cleanup()
{
    m_window.reset();
}

void TestKVColorButton::newSwatchIsBlack()
{
    QCOMPARE(m_swatch->ColorValue(), 0u);
    QCOMPARE(CentreColor(m_swatch), QColor(Qt::black));
}

void TestKVColorButton::showsRedGreenBlueNeverAlpha_data()
{
    QTest::addColumn<std::uint32_t>("value");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("half-transparent red") << 0x80FF0000u << QColor(255, 0, 0);
    QTest::newRow("transparent red") << 0x00FF0000u << QColor(255, 0, 0);
    QTest::newRow("opaque, every channel different") << 0xFF123456u << QColor(0x12, 0x34, 0x56);
    QTest::newRow("transparent white") << 0x00FFFFFFu << QColor(255, 255, 255);
}

void TestKVColorButton::showsRedGreenBlueNeverAlpha()
{
    QFETCH(std::uint32_t, value);
    QFETCH(QColor, shown);
    m_swatch->SetColorValue(value);
    QCOMPARE(m_swatch->ColorValue(), value);
    QCOMPARE(CentreColor(m_swatch), shown);
    // Setting the value from code must not emit ColorChanged; only closing the picker does that.
    QVERIFY(m_events.isEmpty());
}

void TestKVColorButton::clickOpensThePickerOnTheSwatchColor()
{
    m_swatch->SetColorValue(0x80FF0000);
    QStringList eventsBefore;
    std::uint32_t color = 0;
    std::uint32_t lastColor = 0;
    QList<int> red, alpha;
    QPoint centre;
    QObject *owner = nullptr;
    // Captures by reference and runs inside the modal picker, so every captured value is filled in
    // before the click below returns.
    PickerAnswerer answerer([&](TKVFormColorPicker &picker) {
        eventsBefore = m_events;
        color = picker.ColorValue();
        red = {NamedChild<QSlider>(picker, "TrackBarR")->value(), NamedChild<QSpinBox>(picker, "SpinEditR")->value()};
        alpha = {NamedChild<QSlider>(picker, "TrackBarA")->value(), NamedChild<QSpinBox>(picker, "SpinEditA")->value()};
        // The colour it was opened with, as a click on its swatch gives it back.
        picker.SetColorValue(0);
        QTest::mouseClick(NamedChild<TKVColorShape>(picker, "LastColorShape"), Qt::LeftButton);
        lastColor = picker.ColorValue();
        centre = picker.frameGeometry().center();
        owner = picker.parent();
        // BitBtn1 is the Cancel button, so the swatch keeps its value.
        NamedChild<QPushButton>(picker, "BitBtn1")->click();
    });
    QTest::mouseClick(m_swatch, Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(answerer.PickersShown(), 1);
    // No ColorChanged is emitted merely by opening the picker.
    QCOMPARE(eventsBefore, QStringList());
    QCOMPARE(color, 0x80FF0000u);
    QCOMPARE(lastColor, 0x80FF0000u);
    // 0x80FF0000 puts 255 into red and 0x80 = 128 into alpha, and both the slider and the spin
    // edit of each channel must show it.
    QCOMPARE(red, QList<int>({255, 255}));
    QCOMPARE(alpha, QList<int>({128, 128}));
    QCOMPARE(owner, m_swatch);
    // The picker's frame must be centred over the window's frame, allowing a Manhattan distance of
    // 2 pixels for rounding.
    const QPoint offset = centre - m_window->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    // Once the click returns, no picker is left among the swatch's children.
    QVERIFY(m_swatch->findChildren<TKVFormColorPicker *>().isEmpty());
}

void TestKVColorButton::closingThePicker_data()
{
    // BitBtn2 is OK and BitBtn1 is Cancel. OK emits a change even when the value is the same,
    // while Cancel, Escape and the close box emit none.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<std::uint32_t>("value");
    QTest::addColumn<bool>("changed");
    const auto greenTo64 = [](TKVFormColorPicker &picker) {
        TypeInto(NamedChild<QSpinBox>(picker, "SpinEditG"), QStringLiteral("64"));
    };
    QTest::newRow("OK without a change") << Answer([](TKVFormColorPicker &picker) {
        QTest::mouseClick(NamedChild<QPushButton>(picker, "BitBtn2"), Qt::LeftButton);
    }) << 0x80FF0000u << true;
    // Green 64 is 0x40, so the opened 0x80FF0000 becomes 0x80FF4000.
    QTest::newRow("OK after a change") << Answer([=](TKVFormColorPicker &picker) {
        greenTo64(picker);
        QTest::mouseClick(NamedChild<QPushButton>(picker, "BitBtn2"), Qt::LeftButton);
    }) << 0x80FF4000u << true;
    QTest::newRow("Enter in a spin edit") << Answer([=](TKVFormColorPicker &picker) {
        greenTo64(picker);
        QTest::keyClick(NamedChild<QSpinBox>(picker, "SpinEditG"), Qt::Key_Return);
    }) << 0x80FF4000u << true;
    // Green goes to 64 and alpha to 0, then the last-colour swatch restores all four channels, so
    // OK gives back 0x80FF0000.
    QTest::newRow("the last colour, then OK") << Answer([=](TKVFormColorPicker &picker) {
        greenTo64(picker);
        QTest::keyClick(NamedChild<QSlider>(picker, "TrackBarA"), Qt::Key_Home);
        QTest::mouseClick(NamedChild<TKVColorShape>(picker, "LastColorShape"), Qt::LeftButton);
        QTest::mouseClick(NamedChild<QPushButton>(picker, "BitBtn2"), Qt::LeftButton);
    }) << 0x80FF0000u << true;
    QTest::newRow("Cancel after a change") << Answer([=](TKVFormColorPicker &picker) {
        greenTo64(picker);
        QTest::mouseClick(NamedChild<QPushButton>(picker, "BitBtn1"), Qt::LeftButton);
    }) << 0x80FF0000u << false;
    QTest::newRow("Escape after a change") << Answer([=](TKVFormColorPicker &picker) {
        greenTo64(picker);
        QTest::keyClick(NamedChild<QSpinBox>(picker, "SpinEditG"), Qt::Key_Escape);
    }) << 0x80FF0000u << false;
    QTest::newRow("close box after a change") << Answer([=](TKVFormColorPicker &picker) {
        greenTo64(picker);
        picker.close();
    }) << 0x80FF0000u << false;
}

void TestKVColorButton::closingThePicker()
{
    QFETCH(Answer, answer);
    QFETCH(std::uint32_t, value);
    QFETCH(bool, changed);
    m_swatch->SetColorValue(0x80FF0000);
    PickerAnswerer answerer(answer);
    QTest::mouseClick(m_swatch, Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(answerer.PickersShown(), 1);
    // The answer itself must have closed the picker; the answerer never had to reject it.
    QVERIFY(!answerer.LeftOpen());
    QStringList expected;
    if (changed)
        expected.append(QStringLiteral("change %1").arg(value, 8, 16, QLatin1Char('0')));
    QCOMPARE(m_events, expected);
    QCOMPARE(m_swatch->ColorValue(), value);
    // The swatch redraws with the new value, as ColorValueToQColor renders it.
    QCOMPARE(CentreColor(m_swatch), ColorValueToQColor(value));
    QVERIFY(m_swatch->findChildren<TKVFormColorPicker *>().isEmpty());
}

// A left press opens the picker only if it is released inside the 174×24 swatch: (173, 23) is
// still inside and (20, 40) is below it.
void TestKVColorButton::onlyALeftClickOpensThePicker_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releasedAt");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left click") << Qt::LeftButton << QPoint(20, 12) << true;
    QTest::newRow("left, released at the far corner") << Qt::LeftButton << QPoint(173, 23) << true;
    QTest::newRow("left, released outside") << Qt::LeftButton << QPoint(20, 40) << false;
    QTest::newRow("right click") << Qt::RightButton << QPoint(20, 12) << false;
    QTest::newRow("middle click") << Qt::MiddleButton << QPoint(20, 12) << false;
}

void TestKVColorButton::onlyALeftClickOpensThePicker()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releasedAt);
    QFETCH(bool, opens);
    m_swatch->SetColorValue(0x12345678);
    PickerAnswerer answerer;
    // Press, move and release are sent separately so that the release point can differ from the
    // press point.
    QTest::mousePress(m_swatch, button, {}, QPoint(20, 12));
    QTest::mouseMove(m_swatch, releasedAt);
    QTest::mouseRelease(m_swatch, button, {}, releasedAt);
    QCOMPARE(answerer.PickersShown(), opens ? 1 : 0);
    QCOMPARE(answerer.OthersShown(), 0);
    QVERIFY(m_events.isEmpty());
    // The default answer rejects the picker, so the value stays as it was, whether or not the
    // picker opened.
    QCOMPARE(m_swatch->ColorValue(), 0x12345678u);
}

// Space, Return and keypad Enter open the picker; a letter or Ctrl+Return does not.
void TestKVColorButton::keysOpenThePicker_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

void TestKVColorButton::keysOpenThePicker()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);
    // A button placed before the swatch in the tab order lets the swatch gain focus by a Tab key
    // press rather than from code.
    auto *before = new QPushButton(QStringLiteral("x"), m_window.get());
    before->move(8, 40);
    before->show();
    QWidget::setTabOrder(before, m_swatch);
    before->setFocus();
    // Focus can arrive later than setFocus returns, so this waits for it.
    QTRY_VERIFY(before->hasFocus());
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(m_swatch->hasFocus());

    m_swatch->SetColorValue(0x80FF0000);
    PickerAnswerer answerer([](TKVFormColorPicker &picker) {
        TypeInto(NamedChild<QSpinBox>(picker, "SpinEditG"), QStringLiteral("64"));
        QTest::keyClick(NamedChild<QSpinBox>(picker, "SpinEditG"), Qt::Key_Return);
    });
    QTest::keyClick(m_swatch, Qt::Key(key), modifiers);
    QCOMPARE(answerer.PickersShown(), opens ? 1 : 0);
    // When the picker opens, the answer types 64 into green and accepts with Return, which gives
    // 0x80FF4000 and a single change event.
    QCOMPARE(m_swatch->ColorValue(), opens ? 0x80FF4000u : 0x80FF0000u);
    const QStringList events{QStringLiteral("change 80ff4000")};
    QCOMPARE(m_events, opens ? events : QStringList());
}

void TestKVColorButton::screenReaderSeesAButtonWithItsColor_data()
{
    QTest::addColumn<std::uint32_t>("value");
    QTest::addColumn<QString>("text");
    // The accessible value is upper-case #RRGGBBAA with alpha moved last, e.g. 0x80FF0000 reads as
    // #FF000080.
    QTest::newRow("half-transparent red") << 0x80FF0000u << QStringLiteral("#FF000080");
    QTest::newRow("opaque teal") << 0xFF00A0B0u << QStringLiteral("#00A0B0FF");
    QTest::newRow("clear black") << 0x00000000u << QStringLiteral("#00000000");
}

void TestKVColorButton::screenReaderSeesAButtonWithItsColor()
{
    QFETCH(std::uint32_t, value);
    QFETCH(QString, text);
    m_swatch->SetColorValue(value);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_swatch);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Value), text);
    QVERIFY(accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // The press opens the picker, as a click does.
    PickerAnswerer answerer;
    // QTRY_COMPARE keeps processing events while it waits, so it passes whether the press opens
    // the picker at once or on a later event.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(answerer.PickersShown(), 1);
}

QTEST_MAIN(TestKVColorButton)
#include "tst_kvcolorbutton.moc"
