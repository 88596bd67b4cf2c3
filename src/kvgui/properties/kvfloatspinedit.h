// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSpinBox>

#include <optional>

// A number box that shows its decimals with '.' but keeps the exact double
// it holds: a coordinate set from the map or typed with more decimals goes
// into the document unrounded. Typed, stepped and set values stay within the
// range; a value loaded from the document is shown as it is, so that a box
// whose range is narrower than the game's values never changes them unasked.
// Typed text beyond the range stays as typed, marked, while the value goes
// back to what it was before the typing began; when the typing ends, the box
// shows that value again and says why. With no decimals it is the
// whole-number box.
class TKVFloatSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    static constexpr int DefaultDecimals = 3;

    explicit TKVFloatSpinEdit(QWidget *parent = nullptr);

    double Value() const { return m_value; }
    // Held at the range's nearer end when beyond it.
    void SetValue(double value);
    // Held as it is, also beyond the range.
    void LoadValue(double value);
    void SetDecimals(int decimals);
    void SetRange(double minimum, double maximum);
    void SetSingleStep(double step) { m_step = step; }
    // The document holds something else than a number here: the box shows
    // nothing and takes no input until a value is loaded again.
    void ShowNotANumber(const QString &found);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    void ValueChanged(double value);
    // The typing ended beyond the range: what to tell the user.
    void TypedBeyondRange(const QString &message);

protected:
    StepEnabled stepEnabled() const override;

private:
    void Hold(double value);
    void TextEdited(const QString &text);
    void ShowValue();
    void MarkOutOfRange(bool outOfRange);
    void TypingEnded();
    // As the box shows the number, without trailing zeros, with a true minus sign.
    QString NumberText(double value) const;
    QString RangeText() const;

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_step = 1;
    int m_decimals = DefaultDecimals;
    bool m_outOfRange = false;
    // The value before the typing under way began.
    std::optional<double> m_typedFrom;
};
