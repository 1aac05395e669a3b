#pragma once

#include "engine/core/ArgumentType.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// The value handed to a registered method, or none: a view of a value that the caller keeps alive
// for the length of the call.
class MethodArgument {
public:
    MethodArgument() = default;

    template <typename T>
    static MethodArgument Of(const T& value) {
        return MethodArgument(ArgumentTypeOf<T>(), &value);
    }

    // Null when there is no value.
    const ArgumentType* Type() const { return m_type; }
    template <typename T>
    const T& As() const { return *static_cast<const T*>(m_value); }

private:
    MethodArgument(const ArgumentType* type, const void* value) : m_type(type), m_value(value) {}

    const ArgumentType* m_type = nullptr;
    const void* m_value = nullptr;
};

namespace detail {
// What a value from code is passed as: texts as std::string, whole numbers as int, other numbers as float.
template <typename T>
using MessageValue = std::conditional_t<
    std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::string>, std::string,
    std::conditional_t<std::is_same_v<T, bool>, bool,
                       std::conditional_t<std::is_integral_v<T>, int, std::conditional_t<std::is_floating_point_v<T>, float, T>>>>;
} // namespace detail

} // namespace engine
