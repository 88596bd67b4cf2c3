// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the game: keeps the data file it finds at its start as
// seen.json, records its arguments (their count, then one a line) and its
// working folder in call.txt there, then runs until a file "release" appears
// beside it, or for half a minute, so that a failed test leaves nothing
// running. Ending, it leaves a file "ended".
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QFile::copy(QStringLiteral("data/stuff.json"), QStringLiteral("seen.json"));
    QFile record(QStringLiteral("call.tmp"));
    if (!record.open(QIODevice::WriteOnly))
        return 1;
    record.write(QString::number(arguments.size()).toUtf8() + '\n');
    for (const QString &argument : arguments)
        record.write(argument.toUtf8() + '\n');
    record.write(QDir::currentPath().toUtf8() + '\n');
    record.close();
    QFile::rename(QStringLiteral("call.tmp"), QStringLiteral("call.txt"));
    for (int wait = 0; wait < 600 && !QFile::exists(QStringLiteral("release")); ++wait)
        QThread::msleep(50);
    QFile(QStringLiteral("ended")).open(QIODevice::WriteOnly);
    return 0;
}
