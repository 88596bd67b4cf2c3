// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

// The address of the reference list "karvelin.json": the build's setting
// (KV_MOD_LIST_URL) unless the process has chosen another one. Chosen before
// a run starts; a run keeps the address it started with.
QUrl ModListUrl();
void SetModListUrl(const QUrl &url);
