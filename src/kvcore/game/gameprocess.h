// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// The game's program in its folder, and the argument that asks it for a window.
inline const QString GameProgram = QStringLiteral("Brondal.exe");
inline const QString GameWindowedArgument = QStringLiteral("windowed");

// A program could not be started.
class EProcessError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The process object the tool starts the game with. The game runs on its own:
// it inherits the working folder and the environment, nobody waits for it or
// reads its output, and it keeps running when this object or the tool ends.
class TGameProcess
{
public:
    TGameProcess() = default;
    TGameProcess(const TGameProcess &) = delete;
    TGameProcess &operator=(const TGameProcess &) = delete;

    // Starts the program, a path relative to the working folder, and returns
    // as soon as the process exists. Throws EProcessError "Failed to execute
    // %s : %d" with the command line and the system's error code.
    void Execute(const QString &program, const QStringList &arguments);
    // Asks the system; false before the first start and once the process has ended.
    bool Running() const;

private:
    // Set from a start until the system reports the process ended.
    mutable qint64 m_pid = 0;
};
