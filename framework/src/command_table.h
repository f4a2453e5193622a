// Lookup in the framework's command tables: arrays of entries with a `name`, sorted by name so a
// lookup is a binary search; each table checks its order where it is defined.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace framework {

template <class Entry, std::size_t N> constexpr bool sorted_by_name(const std::array<Entry, N>& t) {
    for (std::size_t i = 1; i < N; ++i)
        if (!(t[i - 1].name < t[i].name))
            return false;
    return true;
}

template <class Entry, std::size_t N>
const Entry* find_entry(const std::array<Entry, N>& t, std::string_view name) {
    auto it = std::lower_bound(t.begin(), t.end(), name,
                               [](const Entry& e, std::string_view n) { return e.name < n; });
    return it != t.end() && it->name == name ? &*it : nullptr;
}

} // namespace framework
