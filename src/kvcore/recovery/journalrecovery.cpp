// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/journalrecovery.h"

#include "kvcore/document/sections.h"
#include "kvcore/io/readfile.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/recovery/journalrecords.h"

#include <QFile>

namespace {

QByteArray ReadIfFile(const QString &fileName)
{
    QFile file(fileName);
    return OpenRegularFile(file) ? file.readAll() : QByteArray();
}

// The base as the document reads it: what does not read is the empty
// document there too, and each section gains what the reading gives it, so
// that the steps' places are the document's.
std::unique_ptr<TJSONObject> ReadBase(const QByteArray &bytes)
{
    auto root = std::make_unique<TJSONObject>(nullptr);
    try {
        ReadJSON(*root, std::string_view(bytes.constData(), std::size_t(bytes.size())), TJSONEncoding::AnsiCodePage);
    } catch (const std::exception &) {
        root = std::make_unique<TJSONObject>(nullptr);
    }
    // A section of the wrong type stays as the document keeps it.
    MakeEveryMissingPart(root.get());
    return root;
}

// Applies the steps in order up to count; the number applied whole comes
// back, and a step that does not fit may have been applied in part.
std::size_t Replay(std::unique_ptr<TJSONObject> &root, const std::vector<TJournalStep> &steps, std::size_t count)
{
    std::size_t applied = 0;
    try {
        for (; applied < count; ++applied) {
            for (const TJournalPatch &patch : steps[applied].Patches)
                patch.ApplyTo(root);
        }
    } catch (const std::exception &) {
    }
    return applied;
}

} // namespace

TJournalContents TJournalContents::Read(const TRecoveryEntry &entry)
{
    TJournalContents contents;
    JournalRecords::TReader reader(ReadIfFile(entry.JournalFile()));
    if (!reader.Known())
        return contents;
    std::optional<JournalRecords::TRecord> record = reader.Next();
    if (record && record->Kind == JournalRecords::HeaderRecord)
        contents.Header = TJournalHeader::Decode(record->Payload);
    if (!contents.Header) {
        contents.Damaged = true;
        return contents;
    }
    while ((record = reader.Next())) {
        std::optional<TJournalStep> step;
        if (record->Kind == JournalRecords::StepRecord)
            step = TJournalStep::Decode(record->Payload);
        if (!step) {
            contents.Damaged = true;
            return contents;
        }
        contents.Steps.push_back(std::move(*step));
    }
    contents.Damaged = reader.Damaged();
    return contents;
}

QDateTime TJournalContents::LastTime() const
{
    return Steps.empty() ? QDateTime() : Steps.back().Time;
}

std::optional<TRecoveredDocument> RecoverDocument(const TRecoveryEntry &entry, const QString &dataFile)
{
    TJournalContents contents = TJournalContents::Read(entry);
    if (!contents.Header || contents.Steps.empty())
        return std::nullopt;
    const TJournalHeader &header = *contents.Header;
    const QByteArray onDisk = ReadIfFile(dataFile);
    const bool baseChanged = !header.IsBase(onDisk);
    // The data file while it is still the base, else the copy beside the journal.
    const QByteArray base = baseChanged ? ReadIfFile(entry.BaseFile()) : onDisk;
    if (baseChanged && !header.IsBase(base))
        return std::nullopt;
    TRecoveredDocument recovered{nullptr, 0, {}, contents.Damaged, baseChanged, header.GameFolder};
    recovered.Root = ReadBase(base);
    const std::size_t whole = Replay(recovered.Root, contents.Steps, contents.Steps.size());
    if (whole < contents.Steps.size()) {
        // Never half a step: the steps before the one that did not fit, again.
        recovered.Root = ReadBase(base);
        Replay(recovered.Root, contents.Steps, whole);
        recovered.Damaged = true;
    }
    recovered.Steps = int(whole);
    if (recovered.Steps == 0)
        return std::nullopt;
    recovered.LastTime = contents.Steps[std::size_t(recovered.Steps - 1)].Time;
    return recovered;
}
