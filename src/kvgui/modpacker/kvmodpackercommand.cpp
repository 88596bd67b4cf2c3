// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/modpacker/kvmodpackercommand.h"

#include "kvcore/json/jsonvalues.h"
#include "kvcore/modpacker/modfilename.h"
#include "kvgui/modpacker/kvfmodpacker.h"

#include <QFileDialog>

std::optional<QString> AskModFileName(QWidget *owner, TJSONObject *document)
{
    // The name is built from the document and comes up already selected in the dialog.
    const QString suggestedName = SuggestedModFileName(document);

    QFileDialog saveModDialog(owner, QStringLiteral("Mod mentése"));
    saveModDialog.setObjectName(QStringLiteral("KVSaveModDialog"));
    saveModDialog.setAcceptMode(QFileDialog::AcceptSave);
    // The .zip suffix is added when the typed name has no suffix.
    saveModDialog.setDefaultSuffix(QStringLiteral("zip"));
    // Overwriting an existing file is not asked about.
    saveModDialog.setOption(QFileDialog::DontConfirmOverwrite);
    saveModDialog.selectFile(suggestedName);
    // A cancelled dialog, or one with no file chosen, returns nothing.
    if (saveModDialog.exec() != QDialog::Accepted || saveModDialog.selectedFiles().isEmpty())
        return std::nullopt;
    return saveModDialog.selectedFiles().constFirst();
}

void PackMod(QWidget *owner, const QString &fileName)
{
    TKVFModPacker form(owner);
    // The run starts before exec, so a thread that could not start is reported once the modal loop
    // is running.
    form.StartPacking(fileName);
    // When the form goes out of scope, its destructor waits for the worker.
    form.exec();
}
