// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/kvtreenodes.h"

#include "kvgui/common/kvicons.h"

#include <array>
#include <utility>

namespace {

template<std::size_t... I>
constexpr auto NodeFactories(std::index_sequence<I...>)
{
    using Factory = std::unique_ptr<TTreeNodeJSON> (*)();
    return std::array<Factory, sizeof...(I)>{
        +[]() -> std::unique_ptr<TTreeNodeJSON> { return std::make_unique<TNodeOfKind<TItemKind(I)>>(); }...};
}

} // namespace

QVariant TTreeNodeJSON::data(int column, int role) const
{
    // The caption comes from m_caption, never from the item's stored values.
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
        return m_caption;
    QVariant value = QTreeWidgetItem::data(column, role);
    // The kind's shared icon is used only when no picture was set on the node itself.
    if (role == Qt::DecorationRole && column == 0 && !value.isValid())
        value = KVIcons::Tree(ItemKindInfo(Kind()).Icon);
    return value;
}

void TTreeNodeJSON::SetCaption(const QString &caption)
{
    m_caption = caption;
    // Tells the view the text changed; without it the view keeps painting the old caption.
    emitDataChanged();
}

std::unique_ptr<TTreeNodeJSON> CreateNode(TItemKind kind)
{
    // Built once; the kind must be below ItemKindCount, as the array index is not checked.
    static constexpr auto factories = NodeFactories(std::make_index_sequence<ItemKindCount>());
    return factories[static_cast<std::size_t>(kind)]();
}
