// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/inputfile.h"

#include "kvtool/rawhandles.h"

#include "kvcore/io/filenamebytes.h"
#include "kvcore/json/jsonexceptions.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Closes the file however reading ends.
struct TFileHandle
{
    int Handle;
    // Lives on ReadInput's stack, so the descriptor is closed also when ReadAll or fstat throws.
    ~TFileHandle() { ::close(Handle); }
};

// The message quotes the name in its file-system bytes and ends with strerror's text for error.
[[noreturn]] void Throw(const char *what, const QString &name, int error)
{
    throw EFileError(std::string(what) + " \"" + FileNameBytes(name).toStdString() + "\": " + std::strerror(error));
}

QByteArray ReadAll(int handle, const QString &name)
{
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(handle, buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Throw("Unable to read file", name, errno);
        }
        // Checked before appending, so no more than MaxInputSize bytes are ever kept; a source one
        // byte longer fails with EFBIG.
        if (bytes.size() + count > MaxInputSize)
            Throw("Unable to read file", name, EFBIG);
        bytes.append(buffer, count);
    }
}

} // namespace

QByteArray ReadInput(const QString &name)
{
    if (name == QStringLiteral("-")) {
        // Read straight from descriptor 0 after MakeStandardHandleRaw; messages name it "-".
        MakeStandardHandleRaw(STDIN_FILENO);
        return ReadAll(STDIN_FILENO, name);
    }
    const int handle = ::open(FileNameBytes(name).constData(), RawReadFlags);
    if (handle < 0) {
        // Windows opens no folder and says only that access is denied.
        const int error = errno;
        Throw("Unable to open file", name, QFileInfo(name).isDir() ? EISDIR : error);
    }
    const TFileHandle file{handle};
    struct stat status
    {};
    // open can succeed on a folder, so fstat checks the opened handle itself before reading.
    if (::fstat(handle, &status) != 0)
        Throw("Unable to open file", name, errno);
    if (S_ISDIR(status.st_mode))
        Throw("Unable to open file", name, EISDIR);
    return ReadAll(handle, name);
}

TJSONReadNotes LoadInput(TJSONObject &document, const QString &name, TJSONEncoding encoding, TJSONPlaces *places)
{
    const QByteArray bytes = ReadInput(name);
    // The bytes are handed on as a view; bytes outlives the ReadJSON call.
    return ReadJSON(document, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), encoding,
                    places);
}
