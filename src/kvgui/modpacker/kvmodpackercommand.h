// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;
class TJSONObject;

// The mod packer command: asks where to save the archive (the save dialog
// "KVSaveModDialog"), saves the document, then shows the progress window
// until the packing run closes it. Cancelling the dialog, or a save that did
// not happen, changes nothing.
void RunModPacker(QWidget *owner, TJSONObject *document, const std::function<bool()> &saveDocument);
