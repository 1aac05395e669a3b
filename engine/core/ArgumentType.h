#pragma once

#include "engine/core/TypeName.h"

#include <string>
#include <type_traits>

namespace engine {

// The type of the one value a registered method takes: one descriptor per C++ type, compared by
// address. Content can give constants of the four plain types; other types (a collision, a collider
// pointer) come only from code: a message's value or the value an action list passes on.
struct ArgumentType {
    std::string name;  // "int", "float", "string", "bool", or the C++ name
    bool plain;        // one of the four that content can write

    // "an int", "a float", for messages.
    std::string WithArticle() const {
        bool vowel = !name.empty() && std::string("aeiouAEIOU").find(name.front()) != std::string::npos;
        return (vowel ? "an " : "a ") + name;
    }
};

namespace detail {
template <typename T>
std::string ArgumentTypeName() {
    if constexpr (std::is_same_v<T, int>) return "int";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else return TypeName(typeid(T));
}
} // namespace detail

// The descriptor of T (without const and reference). Other arithmetic types are refused so that a
// method taking a double or a long is not silently out of reach of content's int and float.
template <typename T>
const ArgumentType* ArgumentTypeOf() {
    using V = std::remove_cvref_t<T>;
    static_assert(!std::is_arithmetic_v<V> || std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, bool>,
                  "a registered method takes an int, a float, a bool, a std::string or a class type");
    static const ArgumentType type{detail::ArgumentTypeName<V>(),
                                   std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, bool> ||
                                       std::is_same_v<V, std::string>};
    return &type;
}

} // namespace engine
