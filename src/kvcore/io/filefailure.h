// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <string>

// Why a system call failed, in Hungarian for the reasons a user meets (a
// missing file, no permission, a full disk, a file another program holds),
// else in the system's own words. errno on POSIX systems, GetLastError's
// code on Windows.
std::string SystemErrorReason(int code);

// What the user is told of a failure: for a file, what could not be done
// with which file (in the system's own form of path) and why, in Hungarian
// ("Nem nyitható meg a data\\stuff.json: a fájl nem létezik."); anything
// else as it says itself.
QString FailureText(const std::exception &failure);
