// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TKVColorShape;

// The modal colour dialog: a slider and a spin edit for each of red, green,
// blue and alpha, the colour being edited beside the one the dialog was
// opened with. The caller reads ColorValue once exec() returned Accepted.
class TKVFormColorPicker : public QDialog
{
    Q_OBJECT

public:
    explicit TKVFormColorPicker(QWidget *parent = nullptr);

    std::uint32_t ColorValue() const { return m_colorValue; }
    void SetColorValue(std::uint32_t value);
    void SetLastColorValue(std::uint32_t value);

private:
    // Each slider and spin edit carries its channel's index as the "tag" property.
    QLabel *Image1 = nullptr;
    QSlider *TrackBarR = nullptr;
    QSpinBox *SpinEditR = nullptr;
    QLabel *Image2 = nullptr;
    QSlider *TrackBarG = nullptr;
    QSpinBox *SpinEditG = nullptr;
    QLabel *Image3 = nullptr;
    QSlider *TrackBarB = nullptr;
    QSpinBox *SpinEditB = nullptr;
    QLabel *Image4 = nullptr;
    QSlider *TrackBarA = nullptr;
    QSpinBox *SpinEditA = nullptr;
    TKVColorShape *PreviewColorShape = nullptr;
    TKVColorShape *LastColorShape = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *BitBtn2 = nullptr; // OK
    QPushButton *BitBtn1 = nullptr; // Cancel

    struct ChannelRow;
    static const ChannelRow ChannelRows[];

    void SetChannel(int index, std::uint8_t channel);
    void UpdatePreview();
    void TrackBarChange(QSlider *trackBar);
    void SpinEditChange(QSpinBox *spinEdit);
    void ChannelEdited(int index, std::uint8_t channel);
    void LastColorShapeMouseDown();

    std::uint32_t m_colorValue = 0;
    std::uint32_t m_lastColorValue = 0;
    // Set while the dialog moves its own sliders and spin edits, so that
    // their change handlers stay quiet.
    bool m_updating = false;
};
