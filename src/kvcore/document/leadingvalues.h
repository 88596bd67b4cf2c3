// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace LeadingValues {

template<class Call, class Values, std::size_t... Index>
constexpr bool TakesFirst(std::index_sequence<Index...>)
{
    return std::is_invocable_v<Call &, std::tuple_element_t<Index, Values>...>;
}

template<std::size_t Count, class Call, class Values>
void CallWithFirst(Call &call, Values &values)
{
    if constexpr (TakesFirst<Call, Values>(std::make_index_sequence<Count>())) {
        [&]<std::size_t... Index>(std::index_sequence<Index...>)
        {
            std::invoke(call, std::get<Index>(values)...);
        }
        (std::make_index_sequence<Count>());
    } else if constexpr (Count > 0) {
        CallWithFirst<Count - 1>(call, values);
    } else {
        static_assert(Count > 0, "the call takes none of the values, nor nothing");
    }
}

} // namespace LeadingValues

// Calls call with as many of the values, from the first on, as it takes: all
// of them, fewer, or none, as Qt calls a slot that takes fewer values than
// its signal gives.
template<class Call, class... Values>
void CallWithLeading(Call &&call, Values &&...values)
{
    auto given = std::forward_as_tuple(std::forward<Values>(values)...);
    LeadingValues::CallWithFirst<sizeof...(Values)>(call, given);
}
