// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/properties/kvformcolorpicker.h"
#include "namedchild.h"

#include "kvcore/properties/colorchannels.h"
#include "kvgui/properties/kvcolorbutton.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Input = std::function<void(TKVFormColorPicker &)>;

// The channel index that GetColorChannel expects, paired with the slider and spin edit that edit
// that channel.
struct ChannelControls
{
    int Channel;
    QSlider *TrackBar;
    QSpinBox *SpinEdit;
};

// Looks the controls up by object name, in the order red, green, blue, alpha.
QList<ChannelControls> Controls(const TKVFormColorPicker &picker)
{
    return {{ColorChannel::Red, NamedChild<QSlider>(picker, "TrackBarR"), NamedChild<QSpinBox>(picker, "SpinEditR")},
            {ColorChannel::Green, NamedChild<QSlider>(picker, "TrackBarG"), NamedChild<QSpinBox>(picker, "SpinEditG")},
            {ColorChannel::Blue, NamedChild<QSlider>(picker, "TrackBarB"), NamedChild<QSpinBox>(picker, "SpinEditB")},
            {ColorChannel::Alpha, NamedChild<QSlider>(picker, "TrackBarA"), NamedChild<QSpinBox>(picker, "SpinEditA")}};
}

// Samples the middle pixel of a grab of the widget.
QColor CentreColor(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(widget->width() / 2, widget->height() / 2);
}

// The colour the picker was opened with, as a click on its swatch gives it
// back: the swatch shows no alpha.
std::uint32_t LastColorAsClicked(TKVFormColorPicker &picker)
{
    QTest::mouseClick(NamedChild<TKVColorShape>(picker, "LastColorShape"), Qt::LeftButton);
    // The click has just replaced the picker's colour, so callers use this as the last step of a
    // check.
    return picker.ColorValue();
}

// Empty when every slider and spin edit shows its channel of value and the
// preview shows its red, green and blue; otherwise what differs.
QString OutOfStep(const TKVFormColorPicker &picker, std::uint32_t value)
{
    // Only the first difference is reported: first ColorValue, then each channel's slider and spin
    // edit in red, green, blue, alpha order, then the preview, e.g. "TrackBarG at 50".
    if (picker.ColorValue() != value)
        return QStringLiteral("ColorValue %1").arg(picker.ColorValue(), 8, 16, QLatin1Char('0'));
    for (const ChannelControls &controls : Controls(picker)) {
        const int channel = GetColorChannel(value, controls.Channel);
        if (controls.TrackBar->value() != channel)
            return controls.TrackBar->objectName() + QStringLiteral(" at %1").arg(controls.TrackBar->value());
        if (controls.SpinEdit->value() != channel)
            return controls.SpinEdit->objectName() + QStringLiteral(" at %1").arg(controls.SpinEdit->value());
    }
    // The preview is compared with ColorValueToQColor, which is what the swatches draw for a
    // value.
    const QColor preview = CentreColor(NamedChild<TKVColorShape>(picker, "PreviewColorShape"));
    if (preview != ColorValueToQColor(value))
        return QStringLiteral("preview shows ") + preview.name();
    return {};
}

void TypeInto(QSpinBox *spinEdit, const QString &text)
{
    spinEdit->setFocus();
    QTest::keyClick(spinEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinEdit, text);
}

// Focus is set first so that the key goes to this control and the focus moves the way a user's
// would.
void PressKey(QWidget *control, Qt::Key key)
{
    control->setFocus();
    QTest::keyClick(control, key);
}

// Rebuilds the slider's style option field by field so the style can report where the handle is
// drawn. upsideDown uses the horizontal rule, which fits these 196×24 sliders.
QRect HandleRect(const QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->invertedAppearance() != (option.direction == Qt::RightToLeft);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

} // namespace

// Lets the std::function serve as a QTest data column.
Q_DECLARE_METATYPE(Input)

class TestKVFormColorPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void frameAndButtons();
    void openingShowsEveryChannel_data();
    void openingShowsEveryChannel();
    void keyboardOrder();
    void channelsHaveAccessibleNames_data();
    void channelsHaveAccessibleNames();
    void editorsStayInStep_data();
    void editorsStayInStep();
    void typingIsLeftAsTyped();
    void draggingASlider_data();
    void draggingASlider();
    void alphaIsNeverDrawn();
    void lastColorRestoresAllFourChannels_data();
    void lastColorRestoresAllFourChannels();

private:
    std::unique_ptr<TKVFormColorPicker> m_picker;
};

void TestKVFormColorPicker::init()
{
    // Each test gets a new top-level picker, so no colour or focus carries over from the one
    // before.
    m_picker = std::make_unique<TKVFormColorPicker>();
    m_picker->show();
    QVERIFY(QTest::qWaitForWindowActive(m_picker.get()));
}

void TestKVFormColorPicker::cleanup()
{
    m_picker.reset();
}

// Geometries are fixed pixels; the four channel rows are 32 pixels apart, at y 16, 48, 80 and 112.
void TestKVFormColorPicker::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    const struct
    {
        const char *Name;
        QRect Geometry;
    } rows[] = {
        {"Image1", {8, 16, 16, 16}},
        {"TrackBarR", {32, 16, 196, 24}},
        {"SpinEditR", {232, 16, 50, 23}},
        {"Image2", {8, 48, 16, 16}},
        {"TrackBarG", {32, 48, 196, 24}},
        {"SpinEditG", {232, 48, 50, 23}},
        {"Image3", {8, 80, 16, 16}},
        {"TrackBarB", {32, 80, 196, 24}},
        {"SpinEditB", {232, 80, 50, 23}},
        {"Image4", {8, 112, 16, 16}},
        {"TrackBarA", {32, 112, 196, 24}},
        {"SpinEditA", {232, 112, 50, 23}},
        {"PreviewColorShape", {296, 16, 64, 119}},
        {"LastColorShape", {368, 16, 32, 119}},
        {"Bevel1", {8, 144, 392, 2}},
        {"BitBtn2", {200, 149, 100, 30}},
        {"BitBtn1", {301, 149, 100, 30}},
    };
    for (const auto &row : rows)
        QTest::newRow(row.Name) << QString::fromLatin1(row.Name) << row.Geometry;
}

void TestKVFormColorPicker::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    const auto *control = m_picker->findChild<QWidget *>(name);
    // Checked before use so that a wrong name fails the test instead of dereferencing null.
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());
}

void TestKVFormColorPicker::frameAndButtons()
{
    QCOMPARE(m_picker->size(), QSize(408, 182));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(m_picker->minimumSize(), m_picker->maximumSize());
    QCOMPARE(m_picker->windowTitle(), QStringLiteral("Szín"));
    const Qt::WindowFlags flags = m_picker->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The close box is kept, but the minimize, maximize and context help buttons are not.
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
    QCOMPARE(NamedChild<QPushButton>(*m_picker, "BitBtn2")->text(), QStringLiteral("&OK"));
    QCOMPARE(NamedChild<QPushButton>(*m_picker, "BitBtn1")->text(), QStringLiteral("&Mégse"));
    // BitBtn2 is the default button, so Return in a spin edit accepts the picker.
    QVERIFY(NamedChild<QPushButton>(*m_picker, "BitBtn2")->isDefault());
    QVERIFY(!NamedChild<QPushButton>(*m_picker, "BitBtn2")->icon().isNull());
    QVERIFY(!NamedChild<QPushButton>(*m_picker, "BitBtn1")->icon().isNull());
    // Each of the four channel labels must carry a pixmap.
    for (const QLabel *image : {NamedChild<QLabel>(*m_picker, "Image1"), NamedChild<QLabel>(*m_picker, "Image2"),
                                NamedChild<QLabel>(*m_picker, "Image3"), NamedChild<QLabel>(*m_picker, "Image4")})
        QVERIFY(!image->pixmap().isNull());
}

void TestKVFormColorPicker::openingShowsEveryChannel_data()
{
    QTest::addColumn<std::uint32_t>("value");
    QTest::newRow("half-transparent red") << 0x80FF0000u;
    QTest::newRow("every channel different") << 0x12345678u;
    QTest::newRow("transparent black") << 0x00000000u;
    QTest::newRow("opaque white") << 0xFFFFFFFFu;
    QTest::newRow("transparent blue") << 0x000000FFu;
}

void TestKVFormColorPicker::openingShowsEveryChannel()
{
    QFETCH(std::uint32_t, value);
    // A different colour is set first so that every control has to move; for 0x00000000 the new
    // picker would otherwise already show the expected value.
    m_picker->SetColorValue(0x5A5A5A5A);
    m_picker->SetColorValue(value);
    m_picker->SetLastColorValue(value);
    QCOMPARE(OutOfStep(*m_picker, value), QString());
    QCOMPARE(CentreColor(NamedChild<TKVColorShape>(*m_picker, "LastColorShape")), ColorValueToQColor(value));
    // ~value differs in every bit, e.g. 0x80FF0000 becomes 0x7F00FFFF, so the value read after the
    // click can only have come from the last colour.
    m_picker->SetColorValue(~value);
    QCOMPARE(LastColorAsClicked(*m_picker), value);
}

void TestKVFormColorPicker::keyboardOrder()
{
    // Focus starts on the red slider. Ten Tab presses cover the eight channel controls and both
    // buttons and then wrap back to it; the labels, shapes and bevel are not in the chain.
    QCOMPARE(QApplication::focusWidget(), NamedChild<QSlider>(*m_picker, "TrackBarR"));
    QStringList order;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    const QStringList expected = {
        QStringLiteral("SpinEditR"), QStringLiteral("TrackBarG"), QStringLiteral("SpinEditG"),
        QStringLiteral("TrackBarB"), QStringLiteral("SpinEditB"), QStringLiteral("TrackBarA"),
        QStringLiteral("SpinEditA"), QStringLiteral("BitBtn2"),   QStringLiteral("BitBtn1"),
        QStringLiteral("TrackBarR"),
    };
    QCOMPARE(order, expected);
    // Backtab from the red slider wraps the other way, to Cancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), NamedChild<QPushButton>(*m_picker, "BitBtn1"));
}

void TestKVFormColorPicker::channelsHaveAccessibleNames_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("spinEdit");
    QTest::addColumn<QString>("name");
    QTest::newRow("red") << QStringLiteral("TrackBarR") << QStringLiteral("SpinEditR") << QStringLiteral("Piros");
    QTest::newRow("green") << QStringLiteral("TrackBarG") << QStringLiteral("SpinEditG") << QStringLiteral("Zöld");
    QTest::newRow("blue") << QStringLiteral("TrackBarB") << QStringLiteral("SpinEditB") << QStringLiteral("Kék");
    QTest::newRow("alpha") << QStringLiteral("TrackBarA") << QStringLiteral("SpinEditA")
                           << QStringLiteral("Áttetszőség");
}

// As a screen reader asks for them.
void TestKVFormColorPicker::channelsHaveAccessibleNames()
{
    QFETCH(QString, slider);
    QFETCH(QString, spinEdit);
    QFETCH(QString, name);
    // The slider and the spin edit of a channel share one accessible name.
    for (const QString &control : {slider, spinEdit}) {
        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(m_picker->findChild<QWidget *>(control));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }
}

// Every row starts from 0x11223344, e.g. End on red gives 0x11FF3344, typing 200 (0xC8) into red
// gives 0x11C83344, and typing 250 then Backspace leaves 25 (0x19) in blue.
void TestKVFormColorPicker::editorsStayInStep_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<std::uint32_t>("value");
    QTest::newRow("red slider, End") << Input([](TKVFormColorPicker &p) {
        PressKey(NamedChild<QSlider>(p, "TrackBarR"), Qt::Key_End);
    }) << 0x11FF3344u;
    QTest::newRow("green slider, Left") << Input([](TKVFormColorPicker &p) {
        PressKey(NamedChild<QSlider>(p, "TrackBarG"), Qt::Key_Left);
    }) << 0x11223244u;
    QTest::newRow("blue slider, Right") << Input([](TKVFormColorPicker &p) {
        PressKey(NamedChild<QSlider>(p, "TrackBarB"), Qt::Key_Right);
    }) << 0x11223345u;
    QTest::newRow("alpha slider, Home") << Input([](TKVFormColorPicker &p) {
        PressKey(NamedChild<QSlider>(p, "TrackBarA"), Qt::Key_Home);
    }) << 0x00223344u;
    QTest::newRow("red spin edit, typed 200")
        << Input([](TKVFormColorPicker &p) { TypeInto(NamedChild<QSpinBox>(p, "SpinEditR"), QStringLiteral("200")); })
        << 0x11C83344u;
    QTest::newRow("green spin edit, typed 5")
        << Input([](TKVFormColorPicker &p) { TypeInto(NamedChild<QSpinBox>(p, "SpinEditG"), QStringLiteral("5")); })
        << 0x11220544u;
    QTest::newRow("blue spin edit, Up") << Input([](TKVFormColorPicker &p) {
        PressKey(NamedChild<QSpinBox>(p, "SpinEditB"), Qt::Key_Up);
    }) << 0x11223345u;
    QTest::newRow("blue spin edit, a digit typed and taken back") << Input([](TKVFormColorPicker &p) {
        TypeInto(NamedChild<QSpinBox>(p, "SpinEditB"), QStringLiteral("250"));
        QTest::keyClick(NamedChild<QSpinBox>(p, "SpinEditB"), Qt::Key_Backspace);
    }) << 0x11223319u;
    QTest::newRow("alpha spin edit, emptied, then 0") << Input([](TKVFormColorPicker &p) {
        // With empty text this only selects what is there, so the Backspace clears the field
        // before the 0 is typed.
        TypeInto(NamedChild<QSpinBox>(p, "SpinEditA"), QString());
        QTest::keyClick(NamedChild<QSpinBox>(p, "SpinEditA"), Qt::Key_Backspace);
        QTest::keyClicks(NamedChild<QSpinBox>(p, "SpinEditA"), QStringLiteral("0"));
    }) << 0x00223344u;
    QTest::newRow("one of each") << Input([](TKVFormColorPicker &p) {
        PressKey(NamedChild<QSlider>(p, "TrackBarR"), Qt::Key_Home);
        TypeInto(NamedChild<QSpinBox>(p, "SpinEditG"), QStringLiteral("255"));
        PressKey(NamedChild<QSlider>(p, "TrackBarB"), Qt::Key_End);
        // Red 0, green 255, blue 255 and alpha 1 combine to 0x0100FFFF.
        TypeInto(NamedChild<QSpinBox>(p, "SpinEditA"), QStringLiteral("1"));
    }) << 0x0100FFFFu;
}

void TestKVFormColorPicker::editorsStayInStep()
{
    QFETCH(Input, input);
    QFETCH(std::uint32_t, value);
    m_picker->SetColorValue(0x11223344);
    m_picker->SetLastColorValue(0x11223344);
    input(*m_picker);
    QCOMPARE(OutOfStep(*m_picker, value), QString());
    // Editing the channels never changes the colour kept as the last colour.
    QCOMPARE(LastColorAsClicked(*m_picker), 0x11223344u);
}

// The spin edit keeps its text as typed while the value follows it: "007" is 7 and "0078" is 78,
// which is 0x4E in green.
void TestKVFormColorPicker::typingIsLeftAsTyped()
{
    TypeInto(NamedChild<QSpinBox>(*m_picker, "SpinEditG"), QStringLiteral("007"));
    QCOMPARE(m_picker->ColorValue(), 0x00000700u);
    QCOMPARE(NamedChild<QSpinBox>(*m_picker, "SpinEditG")->text(), QStringLiteral("007"));
    QTest::keyClicks(NamedChild<QSpinBox>(*m_picker, "SpinEditG"), QStringLiteral("8"));
    QCOMPARE(NamedChild<QSpinBox>(*m_picker, "SpinEditG")->text(), QStringLiteral("0078"));
    QCOMPARE(OutOfStep(*m_picker, 0x00004E00u), QString());
}

// to is a fraction of the slider's width, so 1.2 and -0.2 release past the ends and the value is
// expected to clamp to 255 or 0.
void TestKVFormColorPicker::draggingASlider_data()
{
    QTest::addColumn<QString>("trackBar");
    QTest::addColumn<double>("to");    // a fraction of the slider's width
    QTest::addColumn<int>("position"); // -1: somewhere between the ends
    QTest::newRow("red past the right end") << QStringLiteral("TrackBarR") << 1.2 << 255;
    QTest::newRow("green past the left end") << QStringLiteral("TrackBarG") << -0.2 << 0;
    QTest::newRow("blue to the middle") << QStringLiteral("TrackBarB") << 0.5 << -1;
    QTest::newRow("alpha past the right end") << QStringLiteral("TrackBarA") << 1.2 << 255;
}

void TestKVFormColorPicker::draggingASlider()
{
    QFETCH(QString, trackBar);
    QFETCH(double, to);
    QFETCH(int, position);
    const std::uint32_t start = 0x11223344;
    m_picker->SetColorValue(start);
    auto *slider = m_picker->findChild<QSlider *>(trackBar);
    QVERIFY(slider);
    // The press lands on the handle's centre so that it grabs the handle (isSliderDown) instead of
    // paging the slider.
    const QPoint grip = HandleRect(slider).center();
    const QPoint target(qRound(slider->width() * to), grip.y());
    QTest::mousePress(slider, Qt::LeftButton, {}, grip);
    QVERIFY(slider->isSliderDown());
    // A move to the midpoint first gives the drag an intermediate motion event before it reaches
    // the target.
    QTest::mouseMove(slider, (grip + target) / 2);
    QTest::mouseMove(slider, target);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, target);
    if (position >= 0)
        QCOMPARE(slider->value(), position);
    else
        QVERIFY(slider->value() > 64 && slider->value() < 192);
    // The slider's "tag" property holds its channel index, so the expected value is the start
    // value with only that byte replaced.
    const int channel = slider->property("tag").toInt();
    QCOMPARE(OutOfStep(*m_picker, SetColorChannel(start, channel, static_cast<std::uint8_t>(slider->value()))),
             QString());
}

void TestKVFormColorPicker::alphaIsNeverDrawn()
{
    // The preview is grabbed at alpha 0x80 and must stay pixel-identical at alpha 0 and at alpha
    // 255.
    m_picker->SetColorValue(0x80FF0000);
    const QImage before = NamedChild<TKVColorShape>(*m_picker, "PreviewColorShape")->grab().toImage();
    QCOMPARE(CentreColor(NamedChild<TKVColorShape>(*m_picker, "PreviewColorShape")), QColor(Qt::red));
    PressKey(NamedChild<QSlider>(*m_picker, "TrackBarA"), Qt::Key_Home);
    QCOMPARE(m_picker->ColorValue(), 0x00FF0000u);
    QCOMPARE(NamedChild<QSpinBox>(*m_picker, "SpinEditA")->value(), 0);
    QCOMPARE(NamedChild<TKVColorShape>(*m_picker, "PreviewColorShape")->grab().toImage(), before);
    PressKey(NamedChild<QSlider>(*m_picker, "TrackBarA"), Qt::Key_End);
    QCOMPARE(m_picker->ColorValue(), 0xFFFF0000u);
    QCOMPARE(NamedChild<QSpinBox>(*m_picker, "SpinEditA")->value(), 255);
    QCOMPARE(NamedChild<TKVColorShape>(*m_picker, "PreviewColorShape")->grab().toImage(), before);
}

// Any mouse button on the last-colour swatch restores the colour.
void TestKVFormColorPicker::lastColorRestoresAllFourChannels_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestKVFormColorPicker::lastColorRestoresAllFourChannels()
{
    QFETCH(Qt::MouseButton, button);
    const std::uint32_t opened = 0x80FF0000;
    m_picker->SetColorValue(opened);
    m_picker->SetLastColorValue(opened);
    TypeInto(NamedChild<QSpinBox>(*m_picker, "SpinEditR"), QStringLiteral("10"));
    PressKey(NamedChild<QSlider>(*m_picker, "TrackBarG"), Qt::Key_End);
    TypeInto(NamedChild<QSpinBox>(*m_picker, "SpinEditB"), QStringLiteral("99"));
    PressKey(NamedChild<QSlider>(*m_picker, "TrackBarA"), Qt::Key_Home);
    // Red 10 (0x0A), green 255, blue 99 (0x63) and alpha 0 give 0x000AFF63.
    QCOMPARE(m_picker->ColorValue(), 0x000AFF63u);
    // (16, 60) is inside the 32×119 swatch. All four channels are checked after the press but
    // before the release, so the restore happens on the press.
    QTest::mousePress(NamedChild<TKVColorShape>(*m_picker, "LastColorShape"), button, {}, QPoint(16, 60));
    QCOMPARE(OutOfStep(*m_picker, opened), QString());
    QTest::mouseRelease(NamedChild<TKVColorShape>(*m_picker, "LastColorShape"), button, {}, QPoint(16, 60));
    QCOMPARE(CentreColor(NamedChild<TKVColorShape>(*m_picker, "LastColorShape")), QColor(Qt::red));
    // After clearing to 0, a second click on the swatch still gives back the opened colour.
    m_picker->SetColorValue(0);
    QCOMPARE(LastColorAsClicked(*m_picker), opened);
}

QTEST_MAIN(TestKVFormColorPicker)
#include "tst_kvformcolorpicker.moc"
