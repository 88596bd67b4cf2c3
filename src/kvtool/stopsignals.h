// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    // What each system's way of catching the stop keeps.
    struct TState;
    std::unique_ptr<TState> m_state;
};
