// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// Exit codes shared by every subcommand.
enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// Each takes the arguments after its own name.
int RunCheck(const QStringList &arguments);
int RunFormat(const QStringList &arguments);
int RunLint(const QStringList &arguments);
int RunTerrain(const QStringList &arguments);
int RunPack(const QStringList &arguments);
int RunRecover(const QStringList &arguments);
