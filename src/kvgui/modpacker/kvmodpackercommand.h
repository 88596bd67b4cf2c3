// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QWidget;
class TJSONObject;

// The mod packer command, in two steps with the document's save between
// them. First asks where to save the archive (the save dialog
// "KVSaveModDialog"); nothing when cancelled.
std::optional<QString> AskModFileName(QWidget *owner, TJSONObject *document);
// Then shows the progress window until the packing run closes it.
void PackMod(QWidget *owner, const QString &fileName);
