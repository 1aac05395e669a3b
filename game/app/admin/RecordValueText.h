#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// A record value as the operator edits it: strings as they are, numbers and booleans as JSON writes
// them. Text read back must fit the value's own type, so a record keeps its shape.
struct RecordValueText {
    static std::string Show(const nlohmann::json& value);
    // The value of `text` in the type of `original`; empty when the text is not such a value.
    static std::optional<nlohmann::json> Read(const nlohmann::json& original, const std::string& text);
    // What a value of that type looks like, for messages: "a whole number", "a number", ...
    static std::string Expected(const nlohmann::json& original);
};
