// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/modarchive.h"

#include "kvcore/io/atomicfile.h"
#include "kvcore/json/jsonexceptions.h"
#include "kvcore/modpacker/fileblocks.h"
#include "kvcore/modpacker/packtempname.h"
#include "kvcore/modpacker/zippath.h"

#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <zip.h>
#define ZLIB_CONST
#include <zlib.h>

namespace {

// The file type bits of a regular file in a Unix mode.
constexpr zip_uint32_t UnixRegularFile = 0100000;
// What zip and zlib use unless told otherwise.
constexpr int DeflateLevel = 6;
constexpr int DeflateMemoryLevel = 8;

// Wraps a name in double quotes for error messages; quotes inside the name are left as they are.
std::string Quoted(std::string text)
{
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

std::string Quoted(const QString &fileName)
{
    return Quoted(fileName.toStdString());
}

std::string Quoted(const std::filesystem::path &path)
{
    return Quoted(PathUtf8(path));
}

// What a new file gets: rw-r--r--.
constexpr auto NewFilePermissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                                    | std::filesystem::perms::group_read | std::filesystem::perms::others_read;

// The time and permissions that an entry keeps of its file, as libzip's own
// file source keeps them for the stored entries.
struct TFileTraits
{
    // Defaults used when the file's own time or permissions cannot be read: the current time and
    // rw-r--r--.
    std::time_t Modified = std::time(nullptr);
    std::filesystem::perms Permissions = NewFilePermissions;
};

TFileTraits FileTraits(const std::filesystem::path &path)
{
    TFileTraits traits;
    std::error_code error;
    // Each lookup that fails keeps its default, whatever the other one did.
    const auto time = std::filesystem::last_write_time(path, error);
    // file_clock is converted through system_clock to time_t, the form the zip stat's mtime takes.
    if (!error)
        traits.Modified = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(time));
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!error)
        traits.Permissions = status.permissions();
    return traits;
}

void ThrowIfInterrupted()
{
    // Throwing aborts the packing; TZipWriter's destructor then discards the unfinished archive.
    if (QThread::currentThread()->isInterruptionRequested())
        throw EFileError("Packing was interrupted");
}

// An entry's content after one pass over it.
struct TPreparedContent
{
    // False means the entry is stored from its own file; its deflated bytes in the spool are then
    // not kept.
    bool Deflated = false;
    // Where this entry's deflated bytes begin in the spool file.
    qint64 SpoolOffset = 0;
    zip_uint64_t Size = 0;
    zip_uint64_t CompressedSize = 0;
    zip_uint32_t Crc = 0;
};

// Deflated contents wait in a temporary file until libzip writes the archive
// in one go: whether an entry is stored instead is known only after all of it
// has been deflated, and libzip needs that choice before it writes the entry.
class TDeflateSpool
{
public:
    explicit TDeflateSpool(const QString &fileTemplate)
        : m_file(fileTemplate)
        , m_output(FileBlockSize)
    {
        if (!m_file.open())
            throw EFileError("Unable to create file " + Quoted(m_file.fileTemplate()) + ": "
                             + m_file.errorString().toStdString());
        // Negative window bits give raw deflate, without the zlib header and trailer, which is the
        // form of a zip entry's deflated data.
        if (deflateInit2(&m_stream, DeflateLevel, Z_DEFLATED, -MAX_WBITS, DeflateMemoryLevel, Z_DEFAULT_STRATEGY)
            != Z_OK)
            throw EFileError("Unable to start deflate");
    }
    ~TDeflateSpool() { deflateEnd(&m_stream); }
    TDeflateSpool(const TDeflateSpool &) = delete;
    TDeflateSpool &operator=(const TDeflateSpool &) = delete;

    // feed(sink) hands the content to sink block by block and tells whether
    // it could read all of it; nothing when it could not.
    template<class Feed>
    std::optional<TPreparedContent> Prepare(Feed &&feed)
    {
        TPreparedContent content;
        // Each content is written from the spool's current end; a stored one does not advance
        // m_end, so the next content overwrites its bytes.
        content.SpoolOffset = m_end;
        // deflateReset lets one stream serve every entry in turn.
        if (!m_file.seek(m_end) || deflateReset(&m_stream) != Z_OK)
            throw WriteError();
        uLong crc = crc32(0, nullptr, 0);
        const bool complete = feed([&](const char *data, std::size_t size) {
            // A large file takes a while: a stop request is not left waiting.
            ThrowIfInterrupted();
            // The CRC is taken of the uncompressed bytes, as the zip entry records it.
            crc = crc32(crc, reinterpret_cast<const Bytef *>(data), static_cast<uInt>(size));
            content.Size += size;
            content.CompressedSize += Deflate(data, size, Z_NO_FLUSH);
        });
        if (!complete)
            return std::nullopt;
        // Z_FINISH flushes what zlib still holds; only after it are the compressed size and the
        // choice known.
        content.CompressedSize += Deflate(nullptr, 0, Z_FINISH);
        content.Crc = static_cast<zip_uint32_t>(crc);
        // Example: 1000 bytes that deflate to 400 stay deflated and m_end grows by 400; if they
        // deflate to 1000 or more, the entry is stored.
        content.Deflated = content.CompressedSize < content.Size;
        if (content.Deflated)
            m_end += static_cast<qint64>(content.CompressedSize);
        return content;
    }

    // The spool source reads through this while libzip writes the archive, at zip_close.
    bool ReadAt(qint64 offset, char *data, qint64 size)
    {
        return m_file.seek(offset) && m_file.read(data, size) == size;
    }

private:
    EFileError WriteError() const
    {
        return EFileError("Unable to write file " + Quoted(m_file.fileName()) + ": "
                          + m_file.errorString().toStdString());
    }

    // Returns the number of bytes that went to the file.
    zip_uint64_t Deflate(const char *data, std::size_t size, int flush)
    {
        m_stream.next_in = reinterpret_cast<const Bytef *>(data);
        m_stream.avail_in = static_cast<uInt>(size);
        zip_uint64_t written = 0;
        // zlib may keep input back and produce little or nothing; the loop goes on while the
        // output buffer came back full, since more may be waiting.
        do {
            m_stream.next_out = reinterpret_cast<Bytef *>(m_output.data());
            m_stream.avail_out = static_cast<uInt>(m_output.size());
            if (deflate(&m_stream, flush) == Z_STREAM_ERROR)
                throw EFileError("Deflate failed");
            const auto produced = static_cast<qint64>(m_output.size() - m_stream.avail_out);
            if (m_file.write(m_output.data(), produced) != produced)
                throw WriteError();
            written += static_cast<zip_uint64_t>(produced);
        } while (m_stream.avail_out == 0);
        return written;
    }

    QTemporaryFile m_file;
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its own allocator.
    z_stream m_stream{};
    std::vector<char> m_output;
    qint64 m_end = 0;
};

// A libzip source that hands over an entry's deflated bytes from the spool.
struct TSpoolSource
{
    TDeflateSpool *Spool;
    TPreparedContent Content;
    TFileTraits Traits;
    // How far into this entry's compressed bytes libzip has read.
    zip_uint64_t Position = 0;
    zip_error_t Error{};
};

zip_int64_t SpoolSourceCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<TSpoolSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->Position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // At most what remains is read, so once Position reaches CompressedSize the count is 0 and
        // returning 0 ends the data.
        const zip_uint64_t count = std::min(length, source->Content.CompressedSize - source->Position);
        if (!source->Spool->ReadAt(source->Content.SpoolOffset + static_cast<qint64>(source->Position),
                                   static_cast<char *>(data), static_cast<qint64>(count))) {
            zip_error_set(&source->Error, ZIP_ER_READ, 0);
            return -1;
        }
        source->Position += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&source->Error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        // With the compressed size, deflate method and CRC given, libzip takes the bytes as
        // already deflated and writes them as they are.
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        stat->size = source->Content.Size;
        stat->comp_size = source->Content.CompressedSize;
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = source->Content.Crc;
        stat->mtime = source->Traits.Modified;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (length < sizeof(zip_file_attributes_t)) {
            zip_error_set(&source->Error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto *attributes = static_cast<zip_file_attributes_t *>(data);
        zip_file_attributes_init(attributes);
        attributes->valid = ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        attributes->host_system = ZIP_OPSYS_UNIX;
        // For a Unix host the mode sits in the upper 16 bits: permissions 0644 give 0100644
        // shifted left by 16.
        attributes->external_file_attributes = (UnixRegularFile | static_cast<zip_uint32_t>(source->Traits.Permissions))
                                               << 16;
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->Error, data, length);
    // Once the source exists libzip owns the state and frees it through this command.
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->Error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

class TZipWriter
{
public:
    TZipWriter(const QString &archiveFileName, const QString &zipFileName)
        : m_zipFileName(zipFileName)
    {
        int error = 0;
        // ZIP_TRUNCATE drops anything already in the temporary file named by the atomic file.
        m_zip = zip_open(ZipPath(archiveFileName).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!m_zip) {
            zip_error_t zipError;
            zip_error_init_with_code(&zipError, error);
            const std::string message = Failure(&zipError);
            zip_error_fini(&zipError);
            throw EFileError(message);
        }
        // The cancel callback asks the thread that runs libzip, the one calling zip_close, whether
        // it should stop; a nonzero result makes the write fail.
        zip_register_cancel_callback_with_state(
            m_zip, [](zip_t *, void *) { return QThread::currentThread()->isInterruptionRequested() ? 1 : 0; }, nullptr,
            nullptr);
    }
    ~TZipWriter()
    {
        // A writer that was never closed discards its changes, so no half-written archive is
        // renamed into place.
        if (m_zip)
            zip_discard(m_zip);
    }
    TZipWriter(const TZipWriter &) = delete;
    TZipWriter &operator=(const TZipWriter &) = delete;

    void Add(const std::string &name, zip_source_t *source, bool deflated)
    {
        if (!source)
            throw EFileError(Failure(zip_get_error(m_zip)));
        const zip_int64_t index = zip_file_add(m_zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
        // A failed zip_file_add leaves the source with the caller, so it is freed here; on success
        // the archive owns it.
        if (index < 0) {
            zip_source_free(source);
            throw EFileError(Failure(zip_get_error(m_zip)));
        }
        // Stored entries are copied uncompressed from the file on disk when the archive is
        // written.
        if (!deflated && zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
            throw EFileError(Failure(zip_get_error(m_zip)));
    }

    void AddFromSpool(const std::string &name, TDeflateSpool &spool, const TPreparedContent &content,
                      const TFileTraits &traits)
    {
        auto *state = new TSpoolSource{&spool, content, traits};
        zip_error_init(&state->Error);
        zip_source_t *source = zip_source_function(m_zip, &SpoolSourceCallback, state);
        // Without a source the callback will never free the state, so it is deleted here; Add then
        // throws for the null source.
        if (!source)
            delete state;
        Add(name, source, true);
    }

    zip_t *Zip() const { return m_zip; }

    void Close()
    {
        if (zip_close(m_zip) != 0)
            throw EFileError(Failure(zip_get_error(m_zip)));
        // Nulled so the destructor does not discard an archive already written.
        m_zip = nullptr;
    }

private:
    std::string Failure(zip_error_t *error) const
    {
        return "Unable to write file " + Quoted(m_zipFileName) + ": " + zip_error_strerror(error);
    }

    QString m_zipFileName;
    zip_t *m_zip = nullptr;
};

} // namespace

void WriteModArchive(const QString &zipFileName, const std::vector<TModArchiveEntry> &entries, std::string_view modInfo)
{
    // libzip writes to a temporary file of its own and renames it over this
    // one by name, which the commit allows for.
    TAtomicFile archive(zipFileName, [](const QString &target) { return PackTempTemplate(target); });
    // The spool uses its own temporary name, next to the target, made from the same template with
    // a "part" suffix.
    TDeflateSpool spool(PackTempTemplate(zipFileName, QStringLiteral("part")));
    TZipWriter zip(archive.TemporaryName(), zipFileName);

    // Each file is read once here into the spool; a stored one is read again from its path by
    // libzip at close.
    for (const TModArchiveEntry &entry : entries) {
        ThrowIfInterrupted();
        // No value means the file could not be opened or read to its end.
        const auto content = spool.Prepare([&](const auto &sink) { return ReadFileBlocks(entry.DiskPath, sink); });
        if (!content)
            throw EFileError("Unable to read file " + Quoted(entry.DiskPath));
        if (content->Deflated)
            zip.AddFromSpool(entry.Name, spool, *content, FileTraits(entry.DiskPath));
        else
            zip.Add(entry.Name, zip_source_file(zip.Zip(), ZipPath(entry.DiskPath).c_str(), 0, -1), false);
    }

    // This lambda always reports success, so info always holds a value.
    const auto info = spool.Prepare([&](const auto &sink) {
        sink(modInfo.data(), modInfo.size());
        return true;
    });
    if (info->Deflated)
        zip.AddFromSpool("mod.nfo", spool, *info, TFileTraits());
    else
        zip.Add("mod.nfo", zip_source_buffer(zip.Zip(), modInfo.data(), modInfo.size(), 0), false);

    // Closing is when libzip reads every source and writes the archive, so the spool must still
    // exist; the commit follows only if that succeeds.
    zip.Close();
    archive.Commit();
}
