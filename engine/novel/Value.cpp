/*
 * Converts script values between their four kinds. Truthiness, comparison and AsInt all go through
 * AsNumber, except where text is involved.
 */
#include "engine/novel/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine::novel {

// Text is judged by length alone, so "0" counts as true.
bool Value::Truthy() const {
    if (IsString()) return !std::get<std::string>(m_data).empty();
    return AsNumber() != 0;
}

double Value::AsNumber() const {
    if (IsInt()) return std::get<int>(m_data);
    if (IsFloat()) return std::get<double>(m_data);
    if (IsBool()) return std::get<bool>(m_data) ? 1 : 0;
    const std::string& text = std::get<std::string>(m_data);
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number: "12" gives 12, but "12px" gives 0.
    return error == std::errc{} && end == text.data() + text.size() ? number : 0;
}

int Value::AsInt() const {
    double number = AsNumber();
    if (!std::isfinite(number)) return 0;
    // Clamped first, since casting an out-of-range double to int is undefined; fractions are then
    // cut towards zero.
    if (number >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (number <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

std::string Value::ToString() const {
    if (IsInt()) return std::to_string(std::get<int>(m_data));
    if (IsBool()) return std::get<bool>(m_data) ? "true" : "false";
    if (IsString()) return std::get<std::string>(m_data);
    double number = std::get<double>(m_data);
    char buffer[32];
    // Writes the shortest form that reads back the same, so 3.0 shows as "3".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc{} ? std::string(buffer, end) : "0";
}

bool Value::operator==(const Value& other) const {
    // Text equals only text: "1" differs from 1, while true equals 1.
    if (IsString() || other.IsString()) return IsString() && other.IsString() && ToString() == other.ToString();
    return AsNumber() == other.AsNumber();
}

} // namespace engine::novel
