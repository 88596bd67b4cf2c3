// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/mapinteraction.h"

#include "app/kvtreenodes.h"
#include "map/hittest.h"
#include "properties/kvpropertypanel.h"
#include "properties/panelrows.h"
#include "json/jsonmembers.h"

#include <QLocale>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>

namespace {

enum class TModifierSet { None, CtrlAlone, ShiftAlone, Other };

// The keys and other buttons held at the release, as one exact set.
TModifierSet ModifierSet(const TMapMouseEvent &event)
{
    const Qt::KeyboardModifiers keys =
        event.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event.HeldButtons != Qt::NoButton)
        return TModifierSet::Other;
    if (keys == Qt::NoModifier)
        return TModifierSet::None;
    if (keys == Qt::ControlModifier)
        return TModifierSet::CtrlAlone;
    if (keys == Qt::ShiftModifier)
        return TModifierSet::ShiftAlone;
    return TModifierSet::Other;
}

class TPanelEdit
{
public:
    explicit TPanelEdit(TKVPropertyPanel &panel)
        : m_panel(panel)
    {}

    void Set(int tag, double value) { m_panel.SetNumber(tag, value); }

    void MoveTo(TWorldPoint point)
    {
        Set(PanelTags::X, point.x);
        Set(PanelTags::Z, point.z);
    }

    void SetPosition(int index)
    {
        if (auto *slider = qobject_cast<QSlider *>(m_panel.FindPanelControl(PanelTags::PositionSlider))) {
            slider->setValue(index);
            m_panel.PanelValueChanged(slider);
        }
    }

private:
    TKVPropertyPanel &m_panel;
};

double DistanceTo(TJSONStreamClass *object, TWorldPoint point)
{
    return std::hypot(point.x - GetNum(object, "x", 0), point.z - GetNum(object, "z", 0));
}

void RightClick(TItemKind kind, TJSONStreamClass *item, TModifierSet modifiers, TWorldPoint point,
                TKVPropertyPanel &panel)
{
    TPanelEdit edit(panel);
    if (modifiers == TModifierSet::CtrlAlone) {
        if (kind == TItemKind::TerrainM)
            edit.Set(PanelTags::Radius, DistanceTo(item, point));
        else if (kind == TItemKind::Teleport)
            edit.Set(PanelTags::VisibleRange, DistanceTo(GetObj(item, "from", true), point));
        else if (kind == TItemKind::MenuCamera)
            edit.Set(PanelTags::AngleH, std::atan2(point.x - GetNum(item, "x", 0), point.z - GetNum(item, "z", 0)));
    }
    const bool mapItem = kind == TItemKind::TerrainM || kind == TItemKind::Building || kind == TItemKind::MenuCamera
                         || kind == TItemKind::Teleport;
    if (mapItem && modifiers == TModifierSet::None)
        edit.MoveTo(point);
    if (kind == TItemKind::Building && modifiers == TModifierSet::CtrlAlone) {
        panel.AddPosition();
        edit.MoveTo(point);
    } else if (kind == TItemKind::Building && modifiers == TModifierSet::ShiftAlone) {
        panel.RemovePosition();
    }
}

TTreeNodeJSON *NodeOf(QTreeWidget &tree, const TJSONStreamClass *item)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        auto *node = static_cast<TTreeNodeJSON *>(*it);
        if (node->JSON == item)
            return node;
    }
    return nullptr;
}

void LeftClick(TWorldPoint point, TPanelHost &host, TKVPropertyPanel &panel, QTreeWidget &tree)
{
    const std::optional<TMapHit> hit = NearestMapItem(host.Document(), point);
    TTreeNodeJSON *node = hit && hit->Distance < HitDistance ? NodeOf(tree, hit->Item) : nullptr;
    tree.setCurrentItem(node);
    if (!node)
        return;
    panel.BuildPanel();
    if (hit->Index != -1)
        TPanelEdit(panel).SetPosition(hit->Index);
    host.RepaintMap();
}

} // namespace

void MapControlClick(const TMapMouseEvent &event, TKVMapControl &map, TPanelHost &host, TKVPropertyPanel &panel,
                     QTreeWidget &tree)
{
    const TWorldPoint point = map.ScreenToWorld(event.Pos);
    if (event.Button == Qt::RightButton) {
        if (const TTreeNodeJSON *node = host.SelectedNode())
            RightClick(node->Kind(), node->JSON, ModifierSet(event), point, panel);
    }
    if (event.Button == Qt::LeftButton)
        LeftClick(point, host, panel, tree);
}

TMapPointerInfo MapPointerInfo(TJSONObject *document, TWorldPoint point, QTreeWidget &tree)
{
    const std::optional<TMapHit> hit = NearestMapItem(document, point);
    const TTreeNodeJSON *node = hit && hit->Distance < HitDistance ? NodeOf(tree, hit->Item) : nullptr;
    TMapPointerInfo info;
    info.Caption = node ? node->text(0) : QString();
    const QLocale numbers = QLocale::c();
    info.Status =
        QStringLiteral("x: %1   z: %2").arg(numbers.toString(point.x, 'f', 2), numbers.toString(point.z, 'f', 2));
    if (!info.Caption.isEmpty())
        info.Status += QStringLiteral("   ") + info.Caption;
    return info;
}
