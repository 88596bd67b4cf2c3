// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/coords/applycoordinate.h"

#include "kvcore/document/kvdocument.h"
#include "kvcore/document/panelrows.h"
#include "kvcore/json/jsonmembers.h"

#include <QScopeGuard>

#include <utility>

namespace {

// Which member of a logged coordinate goes into which panel field.
constexpr std::pair<const char *, int> CoordinateFields[] = {{"x", PanelTags::X},
                                                             {"y", PanelTags::Y},
                                                             {"z", PanelTags::Z},
                                                             {"angleV", PanelTags::AngleV},
                                                             {"angleH", PanelTags::AngleH}};

} // namespace

void ApplyCoordinate(TKVDocument &document, const TJSONObject &coordinate)
{
    document.BeginStep(ApplyCoordinateStep);
    // A view that stops on an edit must not leave the step open.
    const auto step = qScopeGuard([&document] { document.EndStep(); });
    auto *values = const_cast<TJSONObject *>(&coordinate); // read only: no member is created
    for (const auto &[key, tag] : CoordinateFields)
        document.EditNumber(tag, GetNum(values, key, 0));
}
