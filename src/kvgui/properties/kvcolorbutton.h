// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>

// How a colour value looks on screen: its red, green and blue; alpha is
// never drawn.
QColor ColorValueToQColor(std::uint32_t value);

// A rounded rectangle filled with a colour and outlined in the palette's
// shadow colour.
class TKVColorShape : public QWidget
{
    Q_OBJECT

public:
    explicit TKVColorShape(QWidget *parent = nullptr);

    QColor Fill() const { return m_fill; }
    void SetFill(const QColor &fill);

    // Raised for a press of any mouse button.
    std::function<void(Qt::MouseButton button)> OnMouseDown;

    QSize sizeHint() const override;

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
    // Does not raise OnChange.
    void SetColorValue(std::uint32_t value);

    // Raised first on every click, before the picker opens.
    std::function<void(TKVColorButton *sender)> OnClick;
    // Raised whenever the user closes the picker with OK, even on the colour
    // it was opened with; never on Cancel or when the picker is closed.
    std::function<void(TKVColorButton *sender)> OnChange;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Click();

    std::uint32_t m_colorValue = 0;
    bool m_leftPressed = false;
};
