// SPDX-License-Identifier: GPL-3.0-or-later
// Follows the game log named on the command line while another thread cuts
// it short and writes it again, over and over, as a game that starts again
// does. Ends with 0 when every read came back; a read that faults ends the
// program by its signal.
#include "kvcore/coords/gamelog.h"
#include "kvcore/coords/gamelogfollower.h"

#include <QByteArray>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Lines = 200000;
constexpr int Rounds = 40;

bool WriteAll(int handle, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(handle, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shrinkinglogreader LOG\n");
        return 2;
    }
    const QByteArray name = argv[1];
    QByteArray log;
    for (int i = 0; i < Lines; ++i)
        log += "Coords: (Name " + QByteArray::number(i % 100) + ") x 1 y 2 z 3 h 4 v 5\n";
    const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0 || !WriteAll(handle, log)) {
        std::perror("log");
        return 2;
    }

    std::atomic<bool> done = false;
    std::thread game([&] {
        while (!done) {
            if (::ftruncate(handle, 0) != 0 || ::lseek(handle, 0, SEEK_SET) != 0 || !WriteAll(handle, log))
                std::perror("log");
        }
    });
    const QString logFileName = QFile::decodeName(name);
    for (int round = 0; round < Rounds; ++round) {
        TJSONObject coords(nullptr);
        TGameLogFollower follower(logFileName);
        try {
            follower.ReadAll(coords);
            follower.ReadAppended(coords);
        } catch (const EConvertError &) {
            // A line read while it was being written again.
        }
    }
    done = true;
    game.join();
    ::close(handle);
    return 0;
}
