// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/foldedsearch.h"

QString FoldedForSearch(QStringView text)
{
    // Decomposed, an accented letter is its base letter and combining marks.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}
