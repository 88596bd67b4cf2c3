// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemkinds.h"
#include "kvcore/json/jsonvalues.h"

#include <QTreeWidgetItem>

#include <memory>

// A tree node tied to the document value it stands for. Both references are
// plain: the document owns the values, and nodes are rebuilt whenever the
// values they point to are freed.
class TTreeNodeJSON : public QTreeWidgetItem
{
public:
    explicit TTreeNodeJSON(int type)
        : QTreeWidgetItem(type)
    {}

    TItemKind Kind() const { return static_cast<TItemKind>(type() - UserType); }

    // Without a picture of its own, a node shows its kind's: one icon object
    // a kind, however many nodes there are. Its caption is kept here rather
    // than in the item's lists of values, which a document of a hundred
    // thousand items would fill with as many small allocations.
    QVariant data(int column, int role) const override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

    TJSONStreamClass *JSON = nullptr;
    TJSONString *JSONKey = nullptr; // members of "buildings" and "vehicle"

private:
    QString m_caption;
};

// One class per kind, each with its own item type, so that "the same kind"
// is a comparison of types.
template<TItemKind K>
class TNodeOfKind : public TTreeNodeJSON
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + static_cast<int>(K);
    TNodeOfKind()
        : TTreeNodeJSON(Type)
    {}
};

using TNodeGameRoot = TNodeOfKind<TItemKind::GameRoot>;
using TNodeMenuCamerasRoot = TNodeOfKind<TItemKind::MenuCamerasRoot>;
using TNodeMenuCamera = TNodeOfKind<TItemKind::MenuCamera>;
using TNodeVehiclesRoot = TNodeOfKind<TItemKind::VehiclesRoot>;
using TNodeVehicle = TNodeOfKind<TItemKind::Vehicle>;
using TNodeVehicleWheel = TNodeOfKind<TItemKind::VehicleWheel>;
using TNodeVehicleSuspension = TNodeOfKind<TItemKind::VehicleSuspension>;
using TNodeHatsRoot = TNodeOfKind<TItemKind::HatsRoot>;
using TNodeHat = TNodeOfKind<TItemKind::Hat>;
using TNodeLight = TNodeOfKind<TItemKind::Light>;
using TNodeFog = TNodeOfKind<TItemKind::Fog>;
using TNodeMapRoot = TNodeOfKind<TItemKind::MapRoot>;
using TNodeBuildingsRoot = TNodeOfKind<TItemKind::BuildingsRoot>;
using TNodeBuilding = TNodeOfKind<TItemKind::Building>;
using TNodeTeleportsRoot = TNodeOfKind<TItemKind::TeleportsRoot>;
using TNodeTeleport = TNodeOfKind<TItemKind::Teleport>;
using TNodeTerrainMRoot = TNodeOfKind<TItemKind::TerrainMRoot>;
using TNodeTerrainM = TNodeOfKind<TItemKind::TerrainM>;

// A new node of the kind's class.
std::unique_ptr<TTreeNodeJSON> CreateNode(TItemKind kind);
