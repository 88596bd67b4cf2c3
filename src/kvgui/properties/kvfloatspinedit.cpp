// SPDX-License-Identifier: GPL-3.0-or-later
#include "properties/kvfloatspinedit.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>

TKVFloatSpinEdit::TKVFloatSpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    setLocale(QLocale::c());
    ShowValue();
    connect(lineEdit(), &QLineEdit::textEdited, this, &TKVFloatSpinEdit::TextEdited);
    connect(this, &QAbstractSpinBox::editingFinished, this, &TKVFloatSpinEdit::ShowValue);
}

void TKVFloatSpinEdit::SetValue(double value)
{
    const double held = std::clamp(value, m_minimum, m_maximum);
    const bool changed = held != m_value;
    m_value = held;
    ShowValue();
    if (changed)
        Q_EMIT ValueChanged(m_value);
}

void TKVFloatSpinEdit::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    SetValue(m_value);
}

void TKVFloatSpinEdit::stepBy(int steps)
{
    SetValue(m_value + steps * m_step);
    selectAll();
}

QAbstractSpinBox::StepEnabled TKVFloatSpinEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (m_value < m_maximum)
        enabled |= StepUpEnabled;
    if (m_value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TKVFloatSpinEdit::validate(QString &input, int &) const
{
    const QString text = input.trimmed();
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+") || text == QLatin1String("."))
        return QValidator::Intermediate;
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+')
            && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return QValidator::Invalid;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return QValidator::Intermediate;
    return value >= m_minimum && value <= m_maximum ? QValidator::Acceptable : QValidator::Intermediate;
}

// Typing changes the value at once, to exactly what was typed.
void TKVFloatSpinEdit::TextEdited(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || value < m_minimum || value > m_maximum || value == m_value)
        return;
    m_value = value;
    Q_EMIT ValueChanged(m_value);
}

void TKVFloatSpinEdit::ShowValue()
{
    lineEdit()->setText(QLocale::c().toString(m_value, 'f', Decimals));
}
