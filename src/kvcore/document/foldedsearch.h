// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Text as a search compares it: accents dropped and case folded, so that a
// modder finds "Őrtorony" by typing "orto" on any keyboard. A text matches a
// filter when its folded form contains the filter's.
QString FoldedForSearch(QStringView text);
