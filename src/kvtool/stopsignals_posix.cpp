// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/stopsignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace {

// Written by the handler, which may do little more than that.
int signalPipe[2] = {-1, -1};
// Holds the number of the last signal caught, or 0 when none came. It is volatile sig_atomic_t so
// that the handler's store is seen by EndProcessIfReceived.
volatile std::sig_atomic_t receivedSignal = 0;

void OnStopSignal(int signal)
{
    receivedSignal = signal;
    // write may change errno, and the interrupted code may be about to read it, so errno is put
    // back afterwards.
    const int savedErrno = errno;
    const char byte = 0;
    // The pipe is non-blocking, so a full pipe makes this write fail rather than hang the handler.
    // A byte already waiting is enough to wake the notifier.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

struct TStopSignals::TState
{
    std::unique_ptr<QSocketNotifier> Notifier;
    struct sigaction PreviousInterrupt
    {};
    struct sigaction PreviousTerminate
    {};
};

TStopSignals::TStopSignals(std::function<void()> onStop)
    : m_state(std::make_unique<TState>())
{
    // The pipe and the notifier exist before sigaction installs the handler, so the handler never
    // writes to -1.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    m_state->Notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_state->Notifier.get(), &QSocketNotifier::activated, m_state->Notifier.get(),
                     [onStop = std::move(onStop)] {
                         char bytes[16];
                         // Drains every waiting byte, so that several signals lead to one onStop
                         // and the notifier does not fire again for them. The non-blocking read
                         // returns -1 once the pipe is empty.
                         while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         onStop();
                     });
    struct sigaction action
    {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_state->PreviousInterrupt);
    sigaction(SIGTERM, &action, &m_state->PreviousTerminate);
}

TStopSignals::~TStopSignals()
{
    // The previous handlers come back before the pipe is closed, so no handler writes to a closed
    // descriptor.
    sigaction(SIGINT, &m_state->PreviousInterrupt, nullptr);
    sigaction(SIGTERM, &m_state->PreviousTerminate, nullptr);
    m_state->Notifier.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TStopSignals::EndProcessIfReceived()
{
    const int signal = receivedSignal;
    if (signal == 0)
        return;
    // Restores the default action and raises the signal again, so the process ends by that signal
    // and its parent sees it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
