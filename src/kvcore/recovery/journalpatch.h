// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonvalues.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A value of the document as a change of the history left it: where it
// stands, by index and (among an object's members) by name, and its text in
// the writer's layout. Only what changed is written, so a keystroke on a
// document of many thousands of items costs the text of one item.
struct TJournalPatch
{
    struct TStep
    {
        int Index = -1; // -1: found by name alone
        std::optional<std::string> Name;
        bool operator==(const TStep &) const = default;
    };

    std::vector<TStep> Path; // empty: the whole document
    bool Absent = false;     // the member is no longer there
    std::string Text;

    // The value as the document holds it now; nothing when it is no longer
    // in the document (a removed item, whose container says it all).
    static std::optional<TJournalPatch> Of(const TJSONObject &root, const TJSONStreamClass &value);
    // A member of the root by name, or its absence.
    static TJournalPatch OfRootMember(const TJSONObject &root, const std::string &name);

    // Puts the value in its place; EJSONException when the place is not
    // there or the text does not read.
    void ApplyTo(std::unique_ptr<TJSONObject> &root) const;
};

// One change of the history: when it was made and the values it left.
struct TJournalStep
{
    QDateTime Time;
    std::vector<TJournalPatch> Patches;

    QByteArray Encode() const;
    // Nothing when the payload is not a step's.
    static std::optional<TJournalStep> Decode(const QByteArray &payload);
};
