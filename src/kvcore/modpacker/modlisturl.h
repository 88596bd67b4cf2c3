// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// Where the user names another address of the reference list.
inline constexpr char ModListUrlVariable[] = "KARVELIN_MOD_LIST_URL";
inline const QString ModListUrlSetting = QStringLiteral("modpacker/listUrl");

// The address of the reference list "karvelin.json" that the process has
// chosen; else the first usable one of the environment variable, the user's
// setting and the build's setting (KV_MOD_LIST_URL). An http or https
// address is usable. Chosen before a run starts; a run keeps the address it
// started with.
QUrl ModListUrl();
void SetModListUrl(const QUrl &url);
