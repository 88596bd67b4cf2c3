// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/properties/kvfloatspinedit.h"

#include "kvcore/json/quotedinput.h"
#include "kvgui/properties/wheelwithfocus.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>

TKVFloatSpinEdit::TKVFloatSpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    // The C locale makes '.' the decimal point whatever the system locale is, matching the
    // QLocale::c() parsing and formatting used throughout.
    setLocale(QLocale::c());
    WheelOnlyWithFocus(this);
    // With the defaults this writes "0.000": value 0 with three decimals.
    ShowValue();
    // textEdited fires only for the user's own typing, not for the setText in ShowValue, so
    // showing a value never feeds back into TextEdited.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TKVFloatSpinEdit::TextEdited);
    connect(this, &QAbstractSpinBox::editingFinished, this, &TKVFloatSpinEdit::TypingEnded);
}

// Runs on Return or when the focus leaves. The out-of-range flag and the typed text are both read
// before ShowValue clears the mark and overwrites the text. Example: range 0 … 100 and "150" typed
// gives a message naming 150 and "0 … 100".
void TKVFloatSpinEdit::TypingEnded()
{
    // Cleared so the next typing records its own starting value.
    m_typedFrom.reset();
    const bool refused = m_outOfRange;
    const double typed = QLocale::c().toDouble(text().trimmed());
    ShowValue();
    if (refused)
        Q_EMIT TypedBeyondRange(QStringLiteral("A %1 kívül esik a megengedett tartományon (%2); a mező nem változott.")
                                    .arg(NumberText(typed), RangeText()));
}

// Example: range −10 … 10 and SetValue(25) holds 10. std::clamp needs minimum ≤ maximum, which
// SetRange keeps.
void TKVFloatSpinEdit::SetValue(double value)
{
    Hold(std::clamp(value, m_minimum, m_maximum));
}

void TKVFloatSpinEdit::LoadValue(double value)
{
    Hold(value);
}

// The old and new values are compared before storing, so ValueChanged comes only on a real change,
// while the text is always rewritten.
void TKVFloatSpinEdit::Hold(double value)
{
    m_typedFrom.reset();
    const bool changed = value != m_value;
    m_value = value;
    ShowValue();
    if (changed)
        Q_EMIT ValueChanged(m_value);
}

void TKVFloatSpinEdit::SetDecimals(int decimals)
{
    m_decimals = decimals;
    ShowValue();
}

void TKVFloatSpinEdit::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    // An inverted range such as (5, 2) becomes 5 … 5 rather than breaking the clamp.
    m_maximum = std::max(minimum, maximum);
    // Re-clamps the held value into the new range, which can emit ValueChanged.
    SetValue(m_value);
}

void TKVFloatSpinEdit::stepBy(int steps)
{
    // Example: step 1, value 99.5, range 0 … 100 gives 100.5, held at 100. Selecting the text lets
    // the next typed digits replace it.
    SetValue(m_value + steps * m_step);
    selectAll();
}

QAbstractSpinBox::StepEnabled TKVFloatSpinEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    // A loaded value of 150 in 0 … 100 disables up but keeps down, and one step down lands on 100
    // by the clamp.
    if (m_value < m_maximum)
        enabled |= StepUpEnabled;
    if (m_value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TKVFloatSpinEdit::validate(QString &input, int &) const
{
    const QString text = input.trimmed();
    // A lone sign or point is the start of a number, so typing may go on.
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+") || text == QLatin1String("."))
        return QValidator::Intermediate;
    // With no decimals '.', 'e' and 'E' are refused outright, making it the whole-number box.
    const bool fractions = m_decimals > 0;
    for (const QChar c : text) {
        const bool sign = c == QLatin1Char('-') || c == QLatin1Char('+');
        const bool fraction = c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E');
        if (!c.isDigit() && !sign && !(fractions && fraction))
            return QValidator::Invalid;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // Text made of allowed characters but not a number, such as "1e" or "1-2", is kept as
    // unfinished input.
    if (!ok)
        return QValidator::Intermediate;
    // Beyond the range is Intermediate, not Invalid, so the typed text stays in the box as typed.
    return value >= m_minimum && value <= m_maximum ? QValidator::Acceptable : QValidator::Intermediate;
}

// Typing changes the value at once, to exactly what was typed. Beyond the
// range it goes back to the value before the typing, not to the last one
// within the range that the typing passed on its way.
void TKVFloatSpinEdit::TextEdited(const QString &text)
{
    // Only the first keystroke of a typing records where it started.
    if (!m_typedFrom)
        m_typedFrom = m_value;
    bool ok = false;
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    MarkOutOfRange(ok && (value < m_minimum || value > m_maximum));
    // Example: from 5 in 0 … 100, typing "1", "12", "120" holds 1, then 12, then 5 again, not 12.
    if (m_outOfRange)
        value = *m_typedFrom;
    // Text that does not parse leaves the value as it was.
    if (!ok || value == m_value)
        return;
    m_value = value;
    Q_EMIT ValueChanged(m_value);
}

void TKVFloatSpinEdit::ShowValue()
{
    // Marking first and clearing the tooltip afterwards also removes the tooltip that
    // ShowNotANumber set. setEnabled reopens a box that ShowNotANumber closed.
    MarkOutOfRange(false);
    setEnabled(true);
    setToolTip({});
    // Only the shown text is rounded to the decimals; m_value keeps the exact double.
    lineEdit()->setText(QLocale::c().toString(m_value, 'f', m_decimals));
}

void TKVFloatSpinEdit::ShowNotANumber(const QString &found)
{
    MarkOutOfRange(false);
    lineEdit()->clear();
    setEnabled(false);
    setToolTip(QStringLiteral("A fájlban nem szám áll: „%1”").arg(QuotedInput(found)));
}

void TKVFloatSpinEdit::MarkOutOfRange(bool outOfRange)
{
    // Returning early avoids resetting the style sheet on every keystroke.
    if (outOfRange == m_outOfRange)
        return;
    m_outOfRange = outOfRange;
    setStyleSheet(outOfRange ? QStringLiteral("TKVFloatSpinEdit { border: 1px solid red; }") : QString());
    setToolTip(outOfRange ? QStringLiteral("Megengedett: %1").arg(RangeText()) : QString());
}

QString TKVFloatSpinEdit::NumberText(double value) const
{
    QString text = QLocale::c().toString(value, 'f', m_decimals);
    // Only a text with a point is trimmed, so with no decimals "100" keeps its zeros. Example:
    // 12.500 becomes "12.5" and −3.000 becomes "−3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

// "−9999 … 9999"
QString TKVFloatSpinEdit::RangeText() const
{
    return NumberText(m_minimum) + QStringLiteral(" … ") + NumberText(m_maximum);
}
