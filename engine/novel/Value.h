#pragma once

#include <string>
#include <variant>

namespace engine::novel {

// A script variable's value: a whole number, a decimal, true/false or text.
class Value {
public:
    Value() : m_data(0) {}
    Value(int v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(bool v) : m_data(v) {}
    Value(std::string v) : m_data(std::move(v)) {}
    Value(const char* v) : m_data(std::string(v)) {}

    bool IsInt() const { return std::holds_alternative<int>(m_data); }
    bool IsFloat() const { return std::holds_alternative<double>(m_data); }
    bool IsNumber() const { return IsInt() || IsFloat(); }
    bool IsBool() const { return std::holds_alternative<bool>(m_data); }
    bool IsString() const { return std::holds_alternative<std::string>(m_data); }

    // 0, false and "" are false.
    bool Truthy() const;
    // Numbers and booleans as numbers; text that is not a number reads as 0.
    double AsNumber() const;
    int AsInt() const;
    // As shown in a line of text: 3, 2.5, true, text.
    std::string ToString() const;

    bool operator==(const Value& other) const;

private:
    std::variant<int, double, bool, std::string> m_data;
};

} // namespace engine::novel
