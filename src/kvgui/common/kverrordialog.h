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

// Runs the handler of a user's event (a click, a key, a menu entry); an error
// it raises goes to the application's error dialog instead of unwinding
// through Qt's event and signal delivery. A view's reaction to the document
// never runs here: the document keeps its failure for the step that caused
// it, which reaches the handler of the user's event.
template<class Handler>
void Guarded(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        ShowApplicationError(QString::fromUtf8(error.what()));
    }
}
