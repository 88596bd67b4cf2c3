// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/modpacker/kvmodpackercommand.h"

#include "kvcore/json/jsonvalues.h"
#include "kvcore/modpacker/modfilename.h"
#include "kvgui/modpacker/kvfmodpacker.h"

#include <QFileDialog>

void RunModPacker(QWidget *owner, TJSONObject *document, const std::function<bool()> &saveDocument)
{
    const QString suggestedName = SuggestedModFileName(document);

    QFileDialog saveModDialog(owner, QStringLiteral("Mod mentése"));
    saveModDialog.setObjectName(QStringLiteral("KVSaveModDialog"));
    saveModDialog.setAcceptMode(QFileDialog::AcceptSave);
    saveModDialog.setDefaultSuffix(QStringLiteral("zip"));
    saveModDialog.setOption(QFileDialog::DontConfirmOverwrite);
    saveModDialog.selectFile(suggestedName);
    if (saveModDialog.exec() != QDialog::Accepted || saveModDialog.selectedFiles().isEmpty())
        return;
    const QString fileName = saveModDialog.selectedFiles().constFirst();

    if (!saveDocument())
        return;
    TKVFModPacker form(owner);
    form.StartPacking(fileName);
    form.exec();
}
