// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/stopsignals.h"

#include <QObject>

#include <atomic>

#include <windows.h>

namespace {

std::atomic<bool> received = false;
QObject *receiver = nullptr;
std::function<void()> stopCall;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    if (!received.exchange(true))
        QMetaObject::invokeMethod(receiver, stopCall, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

// Ctrl+C and Ctrl+Break come on a thread of the system's: the receiver brings
// the call to the main thread.
struct TStopSignals::TState
{
    QObject Receiver;
};

TStopSignals::TStopSignals(std::function<void()> onStop)
    : m_state(std::make_unique<TState>())
{
    receiver = &m_state->Receiver;
    stopCall = std::move(onStop);
    received = false;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

TStopSignals::~TStopSignals()
{
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    m_state.reset();
    receiver = nullptr;
    stopCall = nullptr;
}

// The exit status of a console program that Ctrl+C ends.
void TStopSignals::EndProcessIfReceived()
{
    if (received)
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}
