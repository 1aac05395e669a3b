/*
 * Converts record values to text and back, with the type of the original value choosing how the
 * text is read. Strings pass through verbatim, spaces included, while text for other types is
 * trimmed first. Text that does not fit gives an empty result, and Expected words what would have
 * fitted.
 */
#include "game/app/admin/RecordValueText.h"

#include "game/app/admin/AdminScreen.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string RecordValueText::Show(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::optional<nlohmann::json> RecordValueText::Read(const nlohmann::json& original, const std::string& text) {
    if (original.is_string()) return nlohmann::json(text);
    std::string trimmed = AdminScreen::Trimmed(text);
    if (original.is_boolean()) {
        std::string word = Lowered(trimmed);
        if (word == "true") return nlohmann::json(true);
        if (word == "false") return nlohmann::json(false);
        return std::nullopt;
    }
    if (original.is_number_integer()) {
        // Whole numbers only, and within the record's 64-bit counters.
        std::int64_t number = 0;
        // from_chars accepts a minus but no leading plus, so one plus is skipped here.
        const char* begin = trimmed.data() + (trimmed.starts_with('+') ? 1 : 0);
        const char* end = trimmed.data() + trimmed.size();
        auto [stop, error] = std::from_chars(begin, end, number);
        // The whole text must be consumed: "12.5" stops at the dot and is refused, as is a number
        // too large for 64 bits.
        if (trimmed.empty() || error != std::errc{} || stop != end) return std::nullopt;
        return nlohmann::json(number);
    }
    if (original.is_number_float()) {
        nlohmann::json number = nlohmann::json::parse(trimmed, nullptr, false);
        if (number.is_discarded() || !number.is_number() || !std::isfinite(number.get<double>())) return std::nullopt;
        // Stored as a double even when typed whole, so "3" becomes 3.0 and the value stays a
        // float.
        return nlohmann::json(number.get<double>());
    }
    nlohmann::json parsed = nlohmann::json::parse(trimmed, nullptr, false);
    if (parsed.is_discarded() || parsed.type() != original.type()) {
        // A null has no type to keep, so it takes whatever is typed: 5 becomes a number, and
        // hello, which is not JSON, becomes a string.
        if (!original.is_null()) return std::nullopt;
        return parsed.is_discarded() ? nlohmann::json(text) : parsed;
    }
    return parsed;
}

std::string RecordValueText::Expected(const nlohmann::json& original) {
    if (original.is_boolean()) return "true or false";
    if (original.is_number_integer()) return "a whole number";
    if (original.is_number_float()) return "a number";
    if (original.is_object()) return "a JSON object";
    if (original.is_array()) return "a JSON list";
    return "a value";
}
