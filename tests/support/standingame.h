// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamefolder.h"
#include "kvcore/game/gameprocess.h"

#include <QTest>

// The stand-in game (standingame.cpp), a program of the system the suites
// run on, copied into the working folder as the game's program.
inline void CopyStandInGame()
{
    QFile::remove(GameProgram);
    if (!QFile::copy(QStringLiteral(KV_STANDIN_GAME), GameProgram)
        || !QFile::setPermissions(GameProgram,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        qFatal("cannot copy the stand-in game");
}

// Whether the stand-in game has started and recorded how.
inline bool StandInGameStarted()
{
    return QFile::exists(QStringLiteral("call.txt"));
}

// What the stand-in game was started with: its arguments, then its working
// folder.
inline QStringList StandInGameRecord()
{
    const QStringList lines = QString::fromUtf8(FileBytes(QStringLiteral("call.txt"))).split(QLatin1Char('\n'));
    // The count, the arguments, the folder, and nothing after the last line end.
    if (lines.size() < 3 || lines.last() != QString() || lines.first().toInt() != lines.size() - 3)
        QTest::qFail("the stand-in game's record is malformed", __FILE__, __LINE__);
    return lines.mid(1, lines.size() - 2);
}

// Lets the stand-in game end.
inline void ReleaseStandInGame()
{
    WriteFile(QStringLiteral("release"), {});
}
