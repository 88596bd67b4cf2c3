// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSpinBox>

// A number box that shows three decimals with '.' but keeps the exact double
// it holds: a coordinate set from the map or typed with more decimals goes
// into the document unrounded. Values beyond the range are held at its end.
class TKVFloatSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    static constexpr int Decimals = 3;

    explicit TKVFloatSpinEdit(QWidget *parent = nullptr);

    double Value() const { return m_value; }
    void SetValue(double value);
    void SetRange(double minimum, double maximum);
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    void SetSingleStep(double step) { m_step = step; }

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    void ValueChanged(double value);

protected:
    StepEnabled stepEnabled() const override;

private:
    void TextEdited(const QString &text);
    void ShowValue();

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_step = 1;
};
