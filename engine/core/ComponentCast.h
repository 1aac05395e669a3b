#pragma once

#include <climits>
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

// dynamic_cast<T*>, remembered per concrete type. The runtime's cast compares type names as strings
// at each step of the class tree, and component lookups and the UI's layout run it for every
// component they pass, every frame. Without virtual bases a concrete type's answer is always the
// same pointer offset (or none), so the real cast runs once per type and thread.
template <typename T, typename From>
T* ComponentCast(From* from) {
    static_assert(std::is_polymorphic_v<From>);
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    if (!from) return nullptr;
    thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    auto [entry, added] = offsets.try_emplace(&typeid(*from), kNone);
    if (added) {
        if (T* to = dynamic_cast<T*>(from))
            entry->second = reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from);
    }
    if (entry->second == kNone) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(from) + entry->second);
}

} // namespace engine
