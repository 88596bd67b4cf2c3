// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/leadingvalues.h"
#include "kvcore/io/filefailure.h"

#include <QObject>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// The application's one error dialog: shows the message of an error that no
// handler had words of its own for, and lets the user go on or end the
// program. Ending it closes the windows as the user would, so that each asks
// about the work it holds; one that stays open keeps the program running.
void ShowApplicationError(const QString &message);

// Runs a user's action now (the window's first opening, an event handler
// that Qt calls directly): an error it raises goes to the application's
// error dialog. False when it failed.
template<class Action>
bool RunAction(Action &&action)
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const std::exception &error) {
        ShowApplicationError(FailureText(error));
        return false;
    }
}

// The one way a signal that is not the document's reaches its handler (a
// click, a key, a menu entry, a timer, another view's news): the handler,
// a member function of the receiver or a callable, takes the signal's first
// values or none, and runs as RunAction runs it, since an exception must not
// unwind through Qt's signal delivery. A view's reaction to the document
// connects through the document's ConnectView instead: the document keeps
// its failure for the step that caused it, and so for the user's action.
template<class Sender, class Signaller, class... Values, class Receiver, class Handler>
QMetaObject::Connection ConnectAction(Sender *sender, void (Signaller::*signal)(Values...), Receiver *receiver,
                                      Handler handler)
{
    static_assert(std::is_base_of_v<Signaller, Sender>);
    return QObject::connect(sender, signal, receiver, [receiver, handler](Values... values) {
        RunAction([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                CallWithLeading(std::bind_front(handler, receiver), values...);
            else
                CallWithLeading(handler, values...);
        });
    });
}
