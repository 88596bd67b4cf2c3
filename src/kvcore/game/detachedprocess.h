// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/game/gameprocess.h"

#include <QObject>

#include <functional>
#include <memory>

// Starting a program that runs on its own is the part of starting the game
// that each system does its own way: another system brings a second file
// beside detachedprocess_posix.cpp, and nothing else changes.

// The system's name for a started process: its id on POSIX, its handle on Windows.
using TProcessId = qint64;

// Whether the system starts a Windows program itself; elsewhere a launcher
// starts it.
extern const bool SystemRunsWindowsPrograms;

// Starts the command as a program of its own: its own session, every signal
// at its default, the working folder and environment inherited, nobody
// reading its output. A program name without a folder is taken from the
// working folder, not looked up along PATH. Returns the system's error code
// when it cannot be started, else 0 with the process in `id`.
int StartDetached(const TCommand &command, TProcessId &id);

// Whether the process is still running. Asking collects nothing: only the
// watch below lets the system forget the process.
bool ProcessRunning(TProcessId id);

// Calls onEnd once, from the calling thread's event loop, when the process
// ends, with no thread and no polling: the system says when. Lets the system
// forget the process once it has ended, or when the watch goes; the process
// itself runs on. Throws EProcessError when the system cannot watch it.
std::unique_ptr<QObject> WatchProcessEnd(TProcessId id, std::function<void()> onEnd);
