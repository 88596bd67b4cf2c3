// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <csignal>
#endif
#include <functional>
#include <memory>

// SIGINT and SIGTERM (on Windows Ctrl+C and Ctrl+Break in the console)
// become a call of onStop on the main thread's event loop, so that work in
// progress can stop and remove what it has begun before the process ends as
// the signal asked. Replaces the handlers of the two signals while it
// exists; one at a time.
class TStopSignals
{
public:
    explicit TStopSignals(std::function<void()> onStop);
    ~TStopSignals();
    TStopSignals(const TStopSignals &) = delete;
    TStopSignals &operator=(const TStopSignals &) = delete;

    // Ends the process by the signal that came, with its usual exit status;
    // returns when none came.
    void EndProcessIfReceived();

private:
#ifdef Q_OS_WIN
    // Ctrl+C and Ctrl+Break come on a thread of the system's: the receiver
    // brings the call to the main thread.
    std::unique_ptr<QObject> m_receiver;
#else
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previousInterrupt
    {};
    struct sigaction m_previousTerminate
    {};
#endif
};
