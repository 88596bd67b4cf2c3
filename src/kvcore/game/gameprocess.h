// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// The game's program in its folder, and the argument that asks it for a window.
inline const QString GameProgram = QStringLiteral("Brondal.exe");
inline const QString GameWindowedArgument = QStringLiteral("windowed");
// The program that runs Windows programs here, looked up along PATH, and the
// Debian package that brings it.
inline const QString WindowsLauncher = QStringLiteral("wine");
inline const QString WindowsLauncherPackage = QStringLiteral("wine");
// The environment variable that names another launcher: a program path,
// taken as it is, started with the game and its argument as its arguments.
inline const char *const LauncherVariable = "KARVELIN_GAME_LAUNCHER";

// A program could not be started.
class EProcessError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A command as the system starts it: the program and its arguments, one word
// each, handed over as they are; no shell ever reads them.
struct TCommand
{
    QString Program;
    QStringList Arguments;

    // The words joined by blanks, as messages show the command.
    QString Line() const;
};

// Whether the file is a Windows program: DOS and Windows executables start
// with the letters "MZ". False for a file that cannot be read.
bool IsWindowsProgram(const QString &path);

// The message for a Windows program without a launcher: it names the package to install.
QString MissingLauncherMessage(const QString &program);

// How the program is started on this system: away from Windows, a Windows
// program through the launcher that LauncherVariable names, else the one
// found along PATH ("/usr/bin/wine Brondal.exe windowed"); any other program,
// and every program on Windows, directly. Throws
// EProcessError with MissingLauncherMessage when a Windows program finds no launcher.
TCommand GameCommand(const QString &program, const QStringList &arguments);

// The process object the tool starts the game with. The game runs on its own:
// it inherits the working folder and the environment, nobody reads its
// output, and it keeps running when this object or the tool ends.
class TGameProcess : public QObject
{
    Q_OBJECT

public:
    // Starts the program, a path relative to the working folder, the way
    // GameCommand says, and returns as soon as the process exists. Throws
    // EProcessError "Failed to execute %s : %d" with the command line and
    // the system's error code, or the message of GameCommand.
    void Execute(const QString &program, const QStringList &arguments);
    // Asks the system; false before the first start and once the process has
    // ended. For a Windows program the process is the launcher's, which lasts
    // as long as the game.
    bool Running() const;

Q_SIGNALS:
    // The process the last Execute started has ended; comes from this
    // object's event loop, never from within Execute.
    void Ended();

private:
    // Set from a start until the end is announced.
    qint64 m_pid = 0;
    std::unique_ptr<QObject> m_endWatch;
};
