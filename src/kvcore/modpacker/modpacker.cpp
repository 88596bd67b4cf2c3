// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/modpacker.h"

#include "kvcore/json/jsonnameindex.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"
#include "kvcore/json/quotedinput.h"
#include "kvcore/modpacker/casecollision.h"
#include "kvcore/modpacker/filedigest.h"
#include "kvcore/modpacker/modinfo.h"
#include "kvcore/modpacker/packtempname.h"
#include "kvcore/modpacker/windowsnames.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <new>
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

// What an installation of the editor puts beside its programs, lower-cased:
// the Windows installer and zip add the libraries and Qt's plugins,
// settings and translations, the icon, the uninstaller and the sample.
constexpr std::string_view ProgramFiles[] = {"karvelin", "karvelin.exe", "kvtool",       "kvtool.exe",
                                             "qt.conf",  "karvelin.ico", "uninstall.exe"};
constexpr std::string_view ProgramFolders[] = {"platforms",   "styles",       "imageformats",
                                               "iconengines", "translations", "demo"};
// The libraries by the start of their names: Qt's, the compiler's, the
// archive's and the source editor's.
constexpr std::string_view ProgramLibraries[] = {"qt6",    "libgcc_s_", "libstdc++",  "libwinpthread",
                                                 "libzip", "zlib",      "qscintilla2"};
constexpr std::string_view LibrarySuffix = ".dll";

constexpr int HttpOk = 200;

const QString DownloadingList = QStringLiteral("Fájllista letöltése...");
const QString Scanning = QStringLiteral("Vizsgálat: ");
const QString Compressing = QStringLiteral("Tömörítés...");
const QString Finishing = QStringLiteral("Befejezés");
const QString CannotConnect = QStringLiteral("Nem lehet kapcsolódni.");
const QString ListTooLarge = QStringLiteral("A fájllista túl nagy.");
const QString ListBrokenOff = QStringLiteral("A fájllista letöltése megszakadt.");
const QString HttpError = QStringLiteral("HTTP Hiba %1 (%2)");
const QString BadList = QStringLiteral("Hibás fájllista: ");
const QString NothingToPack = QStringLiteral("Nincs mit becsomagolni.");
const QString CannotPack = QStringLiteral("Hiba történt. Nem lehet becsomagolni.");
const QString Skipped = QStringLiteral("Kihagyva: „%1” (Windows alatt nem csomagolható ki)");
const QString ProgramLeftOut = QStringLiteral("Kihagyva: „%1” (a Karvelin saját fájlja)");
const QString Packed = QStringLiteral("A mod elkészült: „%1” – %2 új és %3 módosított fájl, %4 kihagyva.");
const QString CaseCollision =
    QStringLiteral("Két fájl neve csak kis- és nagybetűben különbözik: „%1”, „%2”. Nem lehet becsomagolni.");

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

QString FailureMessage(THttpFailure failure)
{
    switch (failure) {
    case THttpFailure::TooLarge:
        return ListTooLarge;
    case THttpFailure::BrokenOff:
        return ListBrokenOff;
    default:
        return CannotConnect;
    }
}

bool IsInside(const std::filesystem::path &path, const std::filesystem::path &folder)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

} // namespace

QString ModPackerFailureMessage()
{
    return CannotPack;
}

TModPacker::TModPacker(TModPackerHandOvers &handOvers, QString zipFileName, QUrl listUrl, const QString &gameFolder,
                       TDownloadLimits listLimits)
    : m_handOvers(handOvers)
    , m_zipFileName(std::move(zipFileName))
    , m_listUrl(std::move(listUrl))
    , m_gameFolder(gameFolder.toStdU16String())
    , m_listLimits(listLimits)
{
    if (QCoreApplication::instance())
        SetProgramFolder(QCoreApplication::applicationDirPath());
}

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
    // The address too: the user can choose another one, and must see which is asked.
    SetStatus(DownloadingList + QStringLiteral(" (") + m_listUrl.toString(QUrl::RemoveUserInfo) + u')');
    TJSONObject list(nullptr);
    bool written = false;
    try {
        if (!FetchList(list))
            return false;
        written = PackChanges(list);
    } catch (const std::exception &) {
        // A folder that cannot be listed fails the run too: packing without
        // it would leave its files out of the mod unnoticed. Memory running
        // out anywhere ends here as well, with this one message.
        ShowError(CannotPack);
    }
    SetStatus(Finishing);
    return written;
}

bool TModPacker::FetchList(TJSONObject &list)
{
    const THttpResponse response = HttpGet(m_listUrl, m_listLimits);
    if (!response.Responded) {
        ShowError(FailureMessage(response.Failure));
        return false;
    }
    if (response.Status != HttpOk) {
        ShowError(HttpError.arg(QString::number(response.Status), QuotedInput(response.Reason)));
        return false;
    }
    const std::string_view body(response.Body.constData(), static_cast<std::size_t>(response.Body.size()));
    try {
        ReadJSON(list, body, TJSONEncoding::Utf8);
    } catch (const EJSONException &error) {
        // Without a told length, a list that the reader runs out of was cut
        // short on its way.
        const bool ranOut = std::string_view(error.what()).starts_with(JSONMessages::ReadBeyondEnd);
        ShowError(ranOut && !response.LengthTold ? ListBrokenOff : BadList + QString::fromUtf8(error.what()));
        return false;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &error) {
        ShowError(BadList + QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

bool TModPacker::PackChanges(const TJSONObject &list)
{
    m_gameRoot = std::filesystem::canonical(m_gameFolder);
    std::error_code error;
    if (const std::filesystem::path program = std::filesystem::canonical(m_programFolder, error);
        !error && !m_programFolder.empty() && IsInside(program, m_gameRoot)) {
        const std::u8string relative = program.lexically_relative(m_gameRoot).generic_u8string();
        const std::string path(relative.begin(), relative.end());
        m_programPath = path == "." ? std::string() : AsciiLowered(path) + '/';
    }
    ScanFolder({}, &list, m_gameFolder);
    if (const auto collision = FindCaseCollision(m_entries)) {
        ShowError(CaseCollision.arg(QuotedInput(QString::fromStdString(collision->first)),
                                    QuotedInput(QString::fromStdString(collision->second))));
        return false;
    }
    SetStatus(Compressing);
    if (m_entries.empty()) {
        ShowError(NothingToPack);
        return false;
    }
    WriteModArchive(m_zipFileName, m_entries, ModInfoText(m_newCount, m_modifiedCount));
    ShowError(Packed.arg(QDir::toNativeSeparators(m_zipFileName), QString::number(m_newCount),
                         QString::number(m_modifiedCount), QString::number(m_skippedCount)));
    return true;
}

void TModPacker::ScanFolder(const std::string &path, const TJSONObject *listNode, const std::filesystem::path &folder)
{
    const TJSONNameIndex list(listNode);
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = FileName(entry.path());
        const std::string relative = path + name;
        SetStatus(Scanning + ShownFileName(relative));
        // The packer's own temporary files may lie here when the archive goes
        // into the game folder.
        if (IsPackTempName(name))
            continue;
        if (!IsWindowsFileName(name)) {
            SetStatus(Skipped.arg(ShownFileName(relative)));
            ++m_skippedCount;
            continue;
        }
        const std::string lowered = AsciiLowered(relative);
        const std::filesystem::file_status status = entry.symlink_status();
        if (IsProgramFile(lowered, std::filesystem::is_directory(status))) {
            SetStatus(ProgramLeftOut.arg(ShownFileName(relative)));
            ++m_skippedCount;
            continue;
        }
        if (std::filesystem::is_directory(status)) {
            if (!Contains(SkippedFolders, lowered))
                ScanFolder(relative + '/', dynamic_cast<const TJSONObject *>(list.Find(name)), entry.path());
        } else if (Contains(SkippedFileNames, AsciiLowered(name)) || Contains(SkippedFiles, lowered)) {
            continue;
        } else if (std::filesystem::is_regular_file(status)) {
            AddIfChanged(relative, list.Find(name), entry.path());
        } else if (std::filesystem::is_symlink(status)) {
            // A link to a folder is not followed: a link to a folder above it
            // would never end.
            if (const auto target = FileInsideGame(entry.path()))
                AddIfChanged(relative, list.Find(name), *target);
        }
    }
}

void TModPacker::AddIfChanged(const std::string &relative, const TJSONStreamClass *listed,
                              const std::filesystem::path &diskPath)
{
    const auto *digest = dynamic_cast<const TJSONString *>(listed);
    if (!digest) {
        m_entries.push_back({relative, diskPath});
        ++m_newCount;
    } else if (FileSha1(diskPath) != digest->Value) {
        // A file that cannot be read never matches: packing it then fails
        // with a message instead of leaving it out.
        m_entries.push_back({relative, diskPath});
        ++m_modifiedCount;
    }
}

bool TModPacker::IsProgramFile(const std::string &lowered, bool folder) const
{
    if (!m_programPath || !lowered.starts_with(*m_programPath))
        return false;
    const std::string_view name = std::string_view(lowered).substr(m_programPath->size());
    if (name.find('/') != std::string_view::npos)
        return false;
    if (folder)
        return Contains(ProgramFolders, name);
    return Contains(ProgramFiles, name)
           || (name.ends_with(LibrarySuffix)
               && std::any_of(std::begin(ProgramLibraries), std::end(ProgramLibraries),
                              [name](std::string_view start) { return name.starts_with(start); }));
}

std::optional<std::filesystem::path> TModPacker::FileInsideGame(const std::filesystem::path &link) const
{
    // A mod is published: a link must not carry a file from elsewhere on
    // this machine into it. One that loops or dangles is skipped alike.
    std::error_code error;
    std::filesystem::path target = std::filesystem::canonical(link, error);
    if (error || !IsInside(target, m_gameRoot) || !std::filesystem::is_regular_file(target, error))
        return std::nullopt;
    return target;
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
