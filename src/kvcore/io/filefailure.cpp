// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/filefailure.h"

#include "kvcore/json/jsonexceptions.h"

#include <QDir>

namespace {

// Indexed by TFileAction.
const QString ActionTexts[] = {
    QStringLiteral("Nem nyitható meg %1: %2."),        QStringLiteral("Nem olvasható %1: %2."),
    QStringLiteral("Nem hozható létre %1: %2."),       QStringLiteral("Nem írható %1: %2."),
    QStringLiteral("Nem hozható létre %1 mappa: %2."),
};
// Keeps one text for each action up to CreateFolder, so the lookup by action in FailureText stays
// within the table.
static_assert(std::size(ActionTexts) == static_cast<std::size_t>(TFileAction::CreateFolder) + 1);

// The article as the name is read out: "az" before a vowel, "a" before
// anything else.
QString WithArticle(const QString &name)
{
    static const QString vowels = QStringLiteral("aáeéiíoóöőuúüű");
    // Only the first letter counts, lowercased: "adat.json" becomes "az adat.json", "data" becomes
    // "a data", and an empty name gets "a ".
    const bool vowel = !name.isEmpty() && vowels.contains(name.front().toLower());
    return (vowel ? QStringLiteral("az ") : QStringLiteral("a ")) + name;
}

} // namespace

QString FailureText(const std::exception &failure)
{
    const auto *fileFailure = dynamic_cast<const EFileError *>(&failure);
    // Anything that is not an EFileError, and an EFileError without an action, is shown by its own
    // what() text, read as UTF-8.
    if (!fileFailure || !fileFailure->Action)
        return QString::fromUtf8(failure.what());
    const QString name = QDir::toNativeSeparators(QString::fromStdString(fileFailure->FileName));
    QString reason = QString::fromStdString(fileFailure->Reason);
    // Every text in the table puts its own full stop after the reason, so trailing dots are
    // dropped to avoid a doubled one.
    while (reason.endsWith(u'.'))
        reason.chop(1);
    return ActionTexts[static_cast<int>(*fileFailure->Action)].arg(WithArticle(name), reason);
}
