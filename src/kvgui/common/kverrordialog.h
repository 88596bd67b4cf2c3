// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

// The application's one error dialog: shows the message of an error that no
// handler had words of its own for, and lets the user go on or end the program.
void ShowApplicationError(const QString &message);

// Asked when the user ends the program from the error dialog; false keeps it
// running. The window that holds the user's work sets it, so that ending the
// program there does not drop unsaved changes; empty: nothing to ask.
void SetQuitQuestion(std::function<bool()> question);

// Runs an event handler; an error it raises goes to the application's error
// dialog instead of unwinding through the event loop.
template<class Handler>
void Guarded(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        ShowApplicationError(QString::fromUtf8(error.what()));
    }
}
