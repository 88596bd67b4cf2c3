// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/modpacker.h"

#include "kvcore/json/jsonnameindex.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"
#include "kvcore/modpacker/filedigest.h"
#include "kvcore/modpacker/httpget.h"
#include "kvcore/modpacker/modinfo.h"

#include <QThread>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Ends a run whose thread was asked to stop; not a failure of the run.
struct TInterrupted
{};

// Paths from the game folder, lower-cased, that never go into a mod.
constexpr std::string_view SkippedFolders[] = {"kvdata", "mp3", "screenshots"};
constexpr std::string_view SkippedFiles[] = {"log.txt", "karvelin.exe", "mod.nfo"};
// File names, lower-cased, skipped in every folder.
constexpr std::string_view SkippedFileNames[] = {"thumbs.db"};

constexpr int HttpOk = 200;

const QString DownloadingList = QStringLiteral("Fájllista letöltése...");
const QString Scanning = QStringLiteral("Vizsgálat: ");
const QString Compressing = QStringLiteral("Tömörítés...");
const QString Finishing = QStringLiteral("Befejezés");
const QString CannotConnect = QStringLiteral("Nem lehet kapcsolódni.");
const QString HttpError = QStringLiteral("HTTP Hiba %1 (%2)");
const QString BadList = QStringLiteral("Hibás fájllista: ");
const QString NothingToPack = QStringLiteral("Nincs mit becsomagolni.");
const QString CannotPack = QStringLiteral("Hiba történt. Nem lehet becsomagolni.");

template<std::size_t N>
bool Contains(const std::string_view (&names)[N], std::string_view name)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::string FileName(const std::filesystem::path &path)
{
    const std::u8string name = path.filename().u8string();
    return {name.begin(), name.end()};
}

bool Interrupted()
{
    return QThread::currentThread()->isInterruptionRequested();
}

} // namespace

TModPacker::TModPacker(TModPackerHandOvers &handOvers, QString zipFileName, QUrl listUrl, const QString &gameFolder,
                       std::chrono::milliseconds timeOut)
    : m_handOvers(handOvers)
    , m_zipFileName(std::move(zipFileName))
    , m_listUrl(std::move(listUrl))
    , m_gameFolder(gameFolder.toStdU16String())
    , m_timeOut(timeOut)
{}

bool TModPacker::Run()
{
    bool written = false;
    try {
        written = Pack();
    } catch (const TInterrupted &) {
        return false;
    } catch (const std::exception &) {
        // Whatever ended the run, the window must not stay open without it.
    }
    if (!Interrupted())
        m_handOvers.Close();
    return written;
}

bool TModPacker::Pack()
{
    SetStatus(DownloadingList);
    const THttpResponse response = HttpGet(m_listUrl, m_timeOut);
    if (!response.Responded) {
        ShowError(CannotConnect);
        return false;
    }
    if (response.Status != HttpOk) {
        ShowError(HttpError.arg(QString::number(response.Status), response.Reason));
        return false;
    }
    TJSONObject list(nullptr);
    try {
        ReadJSON(list, std::string_view(response.Body.constData(), static_cast<std::size_t>(response.Body.size())));
    } catch (const std::exception &error) {
        ShowError(BadList + QString::fromUtf8(error.what()));
        return false;
    }

    bool written = false;
    try {
        ScanFolder({}, &list, m_gameFolder);
        SetStatus(Compressing);
        if (m_entries.empty()) {
            ShowError(NothingToPack);
        } else {
            WriteModArchive(m_zipFileName, m_entries, ModInfoText(m_newCount, m_modifiedCount));
            written = true;
        }
    } catch (const std::exception &) {
        // A folder that cannot be listed fails the run too: packing without
        // it would leave its files out of the mod unnoticed.
        ShowError(CannotPack);
    }
    SetStatus(Finishing);
    return written;
}

void TModPacker::ScanFolder(const std::string &path, const TJSONObject *listNode, const std::filesystem::path &folder)
{
    const TJSONNameIndex list(listNode);
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = FileName(entry.path());
        const std::string relative = path + name;
        SetStatus(Scanning + QString::fromUtf8(relative));
        const std::string lowered = AsciiLowered(relative);
        // A link to a folder is not followed: a link to a folder above it
        // would never end.
        if (entry.is_directory() && !entry.is_symlink()) {
            if (!Contains(SkippedFolders, lowered))
                ScanFolder(relative + '/', dynamic_cast<const TJSONObject *>(list.Find(name)), entry.path());
        } else if (entry.is_regular_file()) {
            if (Contains(SkippedFileNames, AsciiLowered(name)) || Contains(SkippedFiles, lowered))
                continue;
            const auto *digest = dynamic_cast<const TJSONString *>(list.Find(name));
            if (!digest) {
                m_entries.push_back({relative, entry.path()});
                ++m_newCount;
            } else if (FileSha1(entry.path()) != digest->Value) {
                // A file that cannot be read never matches: packing it then
                // fails with a message instead of leaving it out.
                m_entries.push_back({relative, entry.path()});
                ++m_modifiedCount;
            }
        }
    }
}

void TModPacker::SetStatus(const QString &text)
{
    if (Interrupted())
        throw TInterrupted();
    m_handOvers.SetStatus(text);
}

void TModPacker::ShowError(const QString &text)
{
    if (Interrupted())
        throw TInterrupted();
    m_handOvers.ShowError(text);
}
