// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/modpacker/httpget.h"
#include "kvcore/modpacker/modarchive.h"

#include <QString>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TJSONObject;
class TJSONStreamClass;

// What a packing run hands over to whoever shows it. Each call returns only
// when it has been carried out: ShowError when the user has read the message
// (a failure, or the result of a run that packed).
class TModPackerHandOvers
{
public:
    virtual ~TModPackerHandOvers() = default;
    virtual void SetStatus(const QString &text) = 0;
    virtual void ShowError(const QString &text) = 0;
    virtual void Close() = 0;
};

// The message of a run that fails on the way, as when memory runs out; also
// what is said when no run can even start.
QString ModPackerFailureMessage();

// One packing run: downloads the reference list, compares the game folder
// with it and packs the new and modified files with "mod.nfo" into a ZIP
// archive. A run on a thread that is asked to stop (requestInterruption and
// quit) ends at its next step without any further hand-over and leaves no
// archive and no temporary file.
class TModPacker
{
public:
    TModPacker(TModPackerHandOvers &handOvers, QString zipFileName, QUrl listUrl,
               const QString &gameFolder = QStringLiteral("."), TDownloadLimits listLimits = {});

    // Runs once and closes; true when the archive was written.
    bool Run();

    // The folder of the running program (by default), whose own files are
    // left out when it lies inside the game folder.
    void SetProgramFolder(const QString &folder) { m_programFolder = folder.toStdU16String(); }

    int NewCount() const { return m_newCount; }
    int ModifiedCount() const { return m_modifiedCount; }

private:
    bool Pack();
    bool FetchList(TJSONObject &list);
    bool PackChanges(const TJSONObject &list);
    void ScanFolder(const std::string &path, const TJSONObject *listNode, const std::filesystem::path &folder);
    void AddIfChanged(const std::string &relative, const TJSONStreamClass *listed,
                      const std::filesystem::path &diskPath);
    std::optional<std::filesystem::path> FileInsideGame(const std::filesystem::path &link) const;
    bool IsProgramFile(const std::string &lowered, bool folder) const;
    void SetStatus(const QString &text);
    void ShowError(const QString &text);

    TModPackerHandOvers &m_handOvers;
    const QString m_zipFileName;
    const QUrl m_listUrl;
    const std::filesystem::path m_gameFolder;
    const TDownloadLimits m_listLimits;
    // The game folder with every link resolved, set when the scan starts.
    std::filesystem::path m_gameRoot;
    std::filesystem::path m_programFolder;
    // The program's folder from the game folder, lower-cased, ending in '/'
    // (empty for the game folder itself), when it lies inside it.
    std::optional<std::string> m_programPath;
    std::vector<TModArchiveEntry> m_entries;
    int m_newCount = 0;
    int m_modifiedCount = 0;
    int m_skippedCount = 0; // names Windows could not unpack
};
