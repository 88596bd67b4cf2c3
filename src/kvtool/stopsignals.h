// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <memory>

// SIGINT and SIGTERM become a call of onStop on the main thread's event
// loop, so that work in progress can stop and remove what it has begun
// before the process ends as the signal asked. Replaces the handlers of the
// two signals while it exists; one at a time.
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
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previousInterrupt
    {};
    struct sigaction m_previousTerminate
    {};
};
