// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>

#include <zip.h>

// One entry as read back: its stored name, its uncompressed bytes and the compression method
// libzip reports for it.
struct TZipEntry
{
    QByteArray Name;
    QByteArray Content;
    int Method = -1; // ZIP_CM_STORE or ZIP_CM_DEFLATE
};

// The archive's entries in their order, read back with libzip; nothing when
// it cannot be read.
inline QList<TZipEntry> ReadZipArchive(const QString &path)
{
    // Opens read-only with a consistency check, so a damaged archive yields an empty list.
    QList<TZipEntry> entries;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_file_t *file = zip_fopen_index(archive, index, 0);
        // An entry that cannot be opened or stat'ed, or that reads fewer bytes than its stated
        // size, empties the list, so callers get every entry or none.
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !file) {
            entries.clear();
            break;
        }
        // Content starts as stat.size zero bytes, and zip_fread fills it in place.
        TZipEntry entry{stat.name, QByteArray(static_cast<qsizetype>(stat.size), '\0'), stat.comp_method};
        const zip_int64_t read = zip_fread(file, entry.Content.data(), stat.size);
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(stat.size)) {
            entries.clear();
            break;
        }
        entries.append(entry);
    }
    // zip_discard closes the archive without writing anything back to it.
    zip_discard(archive);
    return entries;
}

// The entry names in archive order; empty when ReadZipArchive cannot read the archive.
inline QList<QByteArray> ZipEntryNames(const QString &path)
{
    QList<QByteArray> names;
    for (const TZipEntry &entry : ReadZipArchive(path))
        names.append(entry.Name);
    return names;
}

#ifndef Q_OS_WIN
// What `unzip -t` says of the archive, and whether it found no fault.
inline bool UnzipTestPasses(const QString &path, QByteArray *output = nullptr)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    // Waits up to a minute, and a run still going after that counts as failing.
    const bool finished = unzip.waitForFinished(60000);
    if (output)
        *output = unzip.readAllStandardOutput() + unzip.readAllStandardError();
    return finished && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
}
#endif
