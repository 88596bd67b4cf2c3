// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/kvtreenodes.h"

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

std::unique_ptr<TTreeNodeJSON> CreateNode(TItemKind kind)
{
    static constexpr auto factories = NodeFactories(std::make_index_sequence<ItemKindCount>());
    return factories[static_cast<std::size_t>(kind)]();
}
