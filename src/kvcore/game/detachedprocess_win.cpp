// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/game/detachedprocess.h"

#include <QDir>
#include <QWinEventNotifier>

#include <string>

#include <windows.h>

namespace {

// One word of a command line as the C runtime's parser splits it again:
// quotes around it when it holds a blank or a quote (or is empty), a quote
// inside escaped, and the backslashes that come right before a quote doubled.
void AppendQuoted(std::wstring &line, const std::wstring &word)
{
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// A process's handle is signalled once the process has ended. The watch owns
// the handle: closing it leaves the process running.
class TEndWatch : public QObject
{
public:
    TEndWatch(HANDLE process, std::function<void()> onEnd)
        : m_process(process)
        , m_notifier(process)
    {
        connect(&m_notifier, &QWinEventNotifier::activated, this, [this, onEnd = std::move(onEnd)] {
            m_notifier.setEnabled(false);
            onEnd();
        });
    }
    ~TEndWatch() override
    {
        m_notifier.setEnabled(false);
        CloseHandle(m_process);
    }
    TEndWatch(const TEndWatch &) = delete;
    TEndWatch &operator=(const TEndWatch &) = delete;

private:
    HANDLE m_process;
    QWinEventNotifier m_notifier;
};

} // namespace

const bool SystemRunsWindowsPrograms = true;

int StartDetached(const TCommand &command, TProcessId &id)
{
    const std::wstring program = QDir::toNativeSeparators(command.Program).toStdWString();
    std::wstring line;
    AppendQuoted(line, program);
    for (const QString &argument : command.Arguments) {
        line += L' ';
        AppendQuoted(line, argument.toStdWString());
    }

    // With the program named apart from the line, Windows takes it as it is
    // (relative to the working folder) and searches no folder for it. A new
    // process group keeps Ctrl+C in the tool's console away from the game.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                        nullptr, &startup, &process))
        return static_cast<int>(GetLastError());
    CloseHandle(process.hThread);
    id = reinterpret_cast<TProcessId>(process.hProcess);
    return 0;
}

bool ProcessRunning(TProcessId id)
{
    return WaitForSingleObject(reinterpret_cast<HANDLE>(id), 0) == WAIT_TIMEOUT;
}

std::unique_ptr<QObject> WatchProcessEnd(TProcessId id, std::function<void()> onEnd)
{
    return std::make_unique<TEndWatch>(reinterpret_cast<HANDLE>(id), std::move(onEnd));
}
