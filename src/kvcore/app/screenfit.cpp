// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/screenfit.h"

#include <algorithm>

// Shrinking the size first keeps each clamp's upper bound at or above its lower bound, which
// std::clamp requires.
QRect FitInto(const QRect &frame, const QRect &available)
{
    QRect fitted(frame.topLeft(),
                 QSize(std::min(frame.width(), available.width()), std::min(frame.height(), available.height())));
    // QRect::right() is left + width - 1, hence the +1. For example, a width of 800 in 0–1919 puts
    // the left edge at 1120 at most.
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}
