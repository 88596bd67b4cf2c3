// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>

// How a colour value looks on screen: its red, green and blue; alpha is
// never drawn.
QColor ColorValueToQColor(std::uint32_t value);
// "#RRGGBBAA", as a screen reader reads a colour value out.
QString ColorValueText(std::uint32_t value);

// A rounded rectangle filled with a colour and outlined in the palette's
// shadow colour.
class TKVColorShape : public QWidget
{
    Q_OBJECT

public:
    explicit TKVColorShape(QWidget *parent = nullptr);

    QColor Fill() const { return m_fill; }
    void SetFill(const QColor &fill);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A press of any mouse button.
    void MouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_fill = Qt::black;
};

// The colour swatch of the property panel: shows ColorValue and, on a left
// click or on Space or Enter while it has the focus, lets the user pick a new
// one in TKVFormColorPicker. Tab reaches it like any other editor.
class TKVColorButton : public TKVColorShape
{
    Q_OBJECT

public:
    explicit TKVColorButton(QWidget *parent = nullptr);

    std::uint32_t ColorValue() const { return m_colorValue; }
    // Does not emit ColorChanged.
    void SetColorValue(std::uint32_t value);

Q_SIGNALS:
    // Whenever the user closes the picker with OK, even on the colour it was
    // opened with; never on Cancel or when the picker is closed.
    void ColorChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TColorButtonAccessible;
    void Click();

    std::uint32_t m_colorValue = 0;
    bool m_leftPressed = false;
};
