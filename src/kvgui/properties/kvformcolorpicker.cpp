// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/properties/kvformcolorpicker.h"

#include "kvcore/properties/colorchannels.h"
#include "kvgui/properties/kvcolorbutton.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>

namespace {

// The fixed client size that the absolute geometries below are laid out in.
constexpr QSize ClientSize(408, 182);
constexpr int ChannelMaximum = 255;
constexpr int TickInterval = 16;
constexpr int IconSize = 16;
// The property name that both the constructor and Tag use for the channel index.
const char *const TagProperty = "tag";

int Tag(const QObject *control)
{
    // A control without the property reads as 0, because an invalid QVariant converts to 0.
    return control->property(TagProperty).toInt();
}

// A disc in the channel's colour; for alpha, the checkerboard that shows
// through a transparent colour.
QPixmap ChannelIcon(int channel, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels and then given the ratio, so the painting below works
    // in logical 16 × 16 coordinates.
    QPixmap pixmap(QSize(IconSize, IconSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (channel == ColorChannel::Alpha) {
        // Four squares of 4 px across and down, alternating light gray and white.
        constexpr int Square = IconSize / 4;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                painter.fillRect(x * Square, y * Square, Square, Square, (x + y) % 2 ? Qt::lightGray : Qt::white);
        }
        painter.setPen(Qt::darkGray);
        // The half-pixel offset puts the 1-px outline on pixel centres, so it draws sharp under
        // antialiasing.
        painter.drawRect(QRectF(0.5, 0.5, IconSize - 1, IconSize - 1));
    } else {
        painter.setPen(Qt::NoPen);
        // Starts from a zero colour value and sets only this row's channel to 255, so the disc
        // shows that channel alone.
        painter.setBrush(ColorValueToQColor(SetColorChannel(0, channel, ChannelMaximum)));
        painter.drawEllipse(QRectF(1, 1, IconSize - 2, IconSize - 2));
    }
    return pixmap;
}

} // namespace

// The member pointers let one loop create the four rows and store each widget into its own named
// member.
struct TKVFormColorPicker::ChannelRow
{
    int Channel;
    int Top;
    QLabel *TKVFormColorPicker::*Image;
    QSlider *TKVFormColorPicker::*TrackBar;
    QSpinBox *TKVFormColorPicker::*SpinEdit;
    const char *ImageName;
    const char *TrackBarName;
    const char *SpinEditName;
    const char *AccessibleName; // what a screen reader calls the slider and the spin edit
};

// Top to bottom, which is also the keyboard order.
const TKVFormColorPicker::ChannelRow TKVFormColorPicker::ChannelRows[] = {
    {ColorChannel::Red, 16, &TKVFormColorPicker::Image1, &TKVFormColorPicker::TrackBarR, &TKVFormColorPicker::SpinEditR,
     "Image1", "TrackBarR", "SpinEditR", "Piros"},
    {ColorChannel::Green, 48, &TKVFormColorPicker::Image2, &TKVFormColorPicker::TrackBarG,
     &TKVFormColorPicker::SpinEditG, "Image2", "TrackBarG", "SpinEditG", "Zöld"},
    {ColorChannel::Blue, 80, &TKVFormColorPicker::Image3, &TKVFormColorPicker::TrackBarB,
     &TKVFormColorPicker::SpinEditB, "Image3", "TrackBarB", "SpinEditB", "Kék"},
    {ColorChannel::Alpha, 112, &TKVFormColorPicker::Image4, &TKVFormColorPicker::TrackBarA,
     &TKVFormColorPicker::SpinEditA, "Image4", "TrackBarA", "SpinEditA", "Áttetszőség"},
};

TKVFormColorPicker::TKVFormColorPicker(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("KVFormColorPicker"));
    // A window without a title is a nameless one to a screen reader and a task switcher.
    setWindowTitle(QStringLiteral("Szín"));
    setFixedSize(ClientSize);

    // The last spin edit built, so the chain runs red slider, red spin edit, green slider, and so
    // on.
    QWidget *previous = nullptr;
    for (const ChannelRow &row : ChannelRows) {
        auto *image = new QLabel(this);
        image->setObjectName(QString::fromLatin1(row.ImageName));
        image->setGeometry(8, row.Top, IconSize, IconSize);
        // Uses the ratio of the screen the dialog is on at construction.
        image->setPixmap(ChannelIcon(row.Channel, devicePixelRatioF()));
        this->*row.Image = image;

        auto *trackBar = new QSlider(Qt::Horizontal, this);
        trackBar->setObjectName(QString::fromLatin1(row.TrackBarName));
        trackBar->setGeometry(32, row.Top, 196, 24);
        trackBar->setRange(0, ChannelMaximum);
        trackBar->setTickInterval(TickInterval);
        trackBar->setTickPosition(QSlider::TicksBelow);
        trackBar->setFocusPolicy(Qt::StrongFocus);
        // The tag tells the shared change handlers which channel a control belongs to.
        trackBar->setProperty(TagProperty, row.Channel);
        trackBar->setAccessibleName(QString::fromUtf8(row.AccessibleName));
        // Each lambda captures its own control, so one handler serves all four rows.
        connect(trackBar, &QSlider::valueChanged, this, [this, trackBar] { TrackBarChange(trackBar); });
        this->*row.TrackBar = trackBar;

        auto *spinEdit = new QSpinBox(this);
        spinEdit->setObjectName(QString::fromLatin1(row.SpinEditName));
        spinEdit->setGeometry(232, row.Top, 50, 23);
        // The C locale keeps the digits as plain ASCII digits.
        spinEdit->setLocale(QLocale::c());
        spinEdit->setRange(0, ChannelMaximum);
        spinEdit->setProperty(TagProperty, row.Channel);
        spinEdit->setAccessibleName(QString::fromUtf8(row.AccessibleName));
        connect(spinEdit, &QSpinBox::valueChanged, this, [this, spinEdit] { SpinEditChange(spinEdit); });
        this->*row.SpinEdit = spinEdit;

        if (previous)
            setTabOrder(previous, trackBar);
        setTabOrder(trackBar, spinEdit);
        previous = spinEdit;
    }

    PreviewColorShape = new TKVColorShape(this);
    PreviewColorShape->setObjectName(QStringLiteral("PreviewColorShape"));
    PreviewColorShape->setGeometry(296, 16, 64, 119);

    LastColorShape = new TKVColorShape(this);
    LastColorShape->setObjectName(QStringLiteral("LastColorShape"));
    LastColorShape->setGeometry(368, 16, 32, 119);
    // A press of any button on the old colour brings the whole colour back.
    connect(LastColorShape, &TKVColorShape::MouseDown, this, &TKVFormColorPicker::LastColorShapeMouseDown);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(8, 144, 392, 2);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Mégse"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(301, 149, 100, 30);
    BitBtn1->setFocusPolicy(Qt::StrongFocus);
    // Cancel rejects, so the caller does not read ColorValue.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(200, 149, 100, 30);
    BitBtn2->setFocusPolicy(Qt::StrongFocus);
    // Enter anywhere in the dialog accepts, as OK buttons do.
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

    // As they stand on screen: OK, then Cancel.
    setTabOrder(previous, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
    // The keyboard starts on the red slider, the first row.
    TrackBarR->setFocus();

    // Brings every control and both swatches into line with the zero colour the members start
    // with.
    SetColorValue(0);
    SetLastColorValue(0);
}

// The value is stored first and the controls are moved while m_updating is set, so their change
// signals return at once in ChannelEdited. The preview is repainted once, after all four channels.
void TKVFormColorPicker::SetColorValue(std::uint32_t value)
{
    m_colorValue = value;
    {
        const QScopedValueRollback updating(m_updating, true);
        // Splits the value into its channels by index, from 0 up to ColorChannel::Count.
        for (int index = 0; index < ColorChannel::Count; ++index)
            SetChannel(index, GetColorChannel(value, index));
    }
    UpdatePreview();
}

void TKVFormColorPicker::SetLastColorValue(std::uint32_t value)
{
    m_lastColorValue = value;
    LastColorShape->SetFill(ColorValueToQColor(value));
}

void TKVFormColorPicker::SetChannel(int index, std::uint8_t channel)
{
    // Finds the row by its Channel field, not by its position in ChannelRows.
    for (const ChannelRow &row : ChannelRows) {
        if (row.Channel != index)
            continue;
        (this->*row.TrackBar)->setValue(channel);
        // Setting a spin edit to its own value would rewrite the text the
        // user is typing.
        QSpinBox *spinEdit = this->*row.SpinEdit;
        if (spinEdit->value() != channel)
            spinEdit->setValue(channel);
    }
}

void TKVFormColorPicker::UpdatePreview()
{
    PreviewColorShape->SetFill(ColorValueToQColor(m_colorValue));
}

void TKVFormColorPicker::TrackBarChange(QSlider *trackBar)
{
    // The control's range of 0 … 255, set in the constructor, keeps the cast exact.
    ChannelEdited(Tag(trackBar), static_cast<std::uint8_t>(trackBar->value()));
}

void TKVFormColorPicker::SpinEditChange(QSpinBox *spinEdit)
{
    ChannelEdited(Tag(spinEdit), static_cast<std::uint8_t>(spinEdit->value()));
}

// Example: dragging red to 200 sets the red channel of m_colorValue to 200 and moves the red spin
// edit to 200. Its valueChanged arrives while m_updating is still set and returns at once; then
// the preview is repainted.
void TKVFormColorPicker::ChannelEdited(int index, std::uint8_t channel)
{
    // Setting the other control of the channel raises its change again.
    if (m_updating)
        return;
    {
        // Set for as long as this channel's other control is moved, and restored on leaving the
        // block.
        const QScopedValueRollback updating(m_updating, true);
        m_colorValue = SetColorChannel(m_colorValue, index, channel);
        SetChannel(index, channel);
    }
    UpdatePreview();
}

void TKVFormColorPicker::LastColorShapeMouseDown()
{
    // Goes through SetColorValue, so all four rows and the preview follow the colour the dialog
    // was opened with.
    SetColorValue(m_lastColorValue);
}
