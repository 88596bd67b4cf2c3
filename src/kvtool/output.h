// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonexceptions.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

// The text with every byte that is not part of printable UTF-8 written as
// \xNN: a message quotes what a file holds, and a terminal or a script must
// see the bytes as they are, a NUL or a control byte too.
std::string PrintableText(std::string_view text);

// One line of a command's report, on standard output.
void PrintReport(std::string_view line);
// One line that says why a command failed, or how far it has come, on
// standard error.
void PrintDiagnostic(std::string_view line);
// "FILE:LINE:COLUMN", as compilers name a place in a file, so that editors
// jump there; only FILE without a place.
std::string FilePlace(std::string_view file, const std::optional<TTextPlace> &place);
// Why a command on FILE failed, on standard error; a failure to read FILE's
// text first says where, as compilers do, so that editors jump there.
void PrintFailure(std::string_view file, const std::exception &error);
