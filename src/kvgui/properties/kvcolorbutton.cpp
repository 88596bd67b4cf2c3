// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/properties/kvcolorbutton.h"

#include "kvcore/properties/colorchannels.h"
#include "kvgui/properties/kvformcolorpicker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <algorithm>

QColor ColorValueToQColor(std::uint32_t value)
{
    // Alpha is left out, so the swatch is drawn opaque.
    return QColor(GetColorChannel(value, ColorChannel::Red), GetColorChannel(value, ColorChannel::Green),
                  GetColorChannel(value, ColorChannel::Blue));
}

QString ColorValueText(std::uint32_t value)
{
    QString text = QStringLiteral("#");
    // The channels are written in the order red, green, blue, alpha, each as two uppercase hex
    // digits. For example, channels 255, 128, 0 and 255 give "#FF8000FF".
    for (const int channel : {ColorChannel::Red, ColorChannel::Green, ColorChannel::Blue, ColorChannel::Alpha})
        text += QStringLiteral("%1").arg(GetColorChannel(value, channel), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// To a screen reader the swatch is a button whose value is its colour.
class TColorButtonAccessible : public QAccessibleWidget
{
public:
    explicit TColorButtonAccessible(TKVColorButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {}

    QString text(QAccessible::Text kind) const override
    {
        // Only the Value text is the colour; every other text is what a plain widget gives.
        if (kind == QAccessible::Value)
            return ColorValueText(Button()->ColorValue());
        return QAccessibleWidget::text(kind);
    }

    // Press is listed first, ahead of the widget's usual actions.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        // The picker is modal: it opens after the reader's call has returned.
        if (action == pressAction())
            QTimer::singleShot(0, Button(), [button = QPointer(Button())] {
                if (button)
                    button->Click();
            });
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the factory creates this interface only for a TKVColorButton.
    TKVColorButton *Button() const { return static_cast<TKVColorButton *>(widget()); }
};

namespace {

QAccessibleInterface *ColorButtonAccessible(const QString &, QObject *object)
{
    // The factory is asked about every object; returning nullptr leaves other objects to other
    // factories.
    auto *button = qobject_cast<TKVColorButton *>(object);
    return button ? new TColorButtonAccessible(button) : nullptr;
}

} // namespace

TKVColorShape::TKVColorShape(QWidget *parent)
    : QWidget(parent)
{}

void TKVColorShape::SetFill(const QColor &fill)
{
    // An unchanged fill skips the repaint.
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

QSize TKVColorShape::sizeHint() const
{
    return {64, 24};
}

void TKVColorShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
    painter.setBrush(m_fill);
    // The corners' ellipses are a quarter of the shorter side across.
    const qreal radius = std::min(width(), height()) / 8.0;
    // The half-pixel inset keeps the one-pixel pen inside the widget and on pixel centres.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void TKVColorShape::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT MouseDown(event->button());
}

TKVColorButton::TKVColorButton(QWidget *parent)
    : TKVColorShape(parent)
{
    // The static local installs the factory once, on the first button built; the comma expression
    // only gives the static a value.
    [[maybe_unused]] static const bool accessible = (QAccessible::installFactory(&ColorButtonAccessible), true);
    setFocusPolicy(Qt::StrongFocus);
    // Starting at value 0 makes the fill and the accessible value match m_colorValue from the
    // start.
    SetColorValue(0);
}

void TKVColorButton::paintEvent(QPaintEvent *event)
{
    TKVColorShape::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame sits 2 pixels inside the border, and the fill is passed as the background so
    // the style can draw over it.
    focus.rect = rect().adjusted(2, 2, -2, -2);
    focus.backgroundColor = Fill();
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void TKVColorButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Keypad Enter carries KeypadModifier, so it clicks too; any other modifier passes the key
        // on.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            Click();
            return;
        }
        break;
    default:
        break;
    }
    // Keys that are not handled go to the base class, as with any widget.
    TKVColorShape::keyPressEvent(event);
}

void TKVColorButton::SetColorValue(std::uint32_t value)
{
    m_colorValue = value;
    SetFill(ColorValueToQColor(value));
    // The value-change event is built only while an accessibility client is active.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, ColorValueText(value));
        QAccessible::updateAccessibility(&changed);
    }
}

void TKVColorButton::mousePressEvent(QMouseEvent *event)
{
    TKVColorShape::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
}

void TKVColorButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click needs a left press on the swatch and a release inside it, so dragging out before
    // releasing cancels.
    const bool click = m_leftPressed && rect().contains(event->position().toPoint());
    m_leftPressed = false;
    if (click)
        Click();
}

void TKVColorButton::Click()
{
    // The picker is parented to the swatch, and the guarded pointer shows whether it still exists
    // after exec.
    const QPointer<TKVFormColorPicker> picker = new TKVFormColorPicker(this);
    picker->SetColorValue(m_colorValue);
    picker->SetLastColorValue(m_colorValue);
    // While the picker is open the swatch may be taken away (a panel
    // rebuild, the window closing); nothing may touch it afterwards.
    const QPointer<TKVColorButton> self(this);
    const int result = picker->exec();
    // If the swatch was destroyed during exec, its child picker went with it, so nothing here may
    // be touched.
    if (!self || !picker)
        return;
    const std::uint32_t picked = picker->ColorValue();
    // The explicit delete stops each click from leaving a picker child behind on the swatch.
    delete picker;
    // A cancelled picker leaves the value as it was.
    if (result != QDialog::Accepted)
        return;

    SetColorValue(picked);
    // ColorChanged is emitted only for a colour the user accepted; SetColorValue alone never emits
    // it.
    Q_EMIT ColorChanged();
}
