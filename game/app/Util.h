#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// A point in time on the UTC time line, to the millisecond (no time-zone conversion anywhere).
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

// Small formatting and time helpers shared by every scene.
struct Util {
    // Amounts in short form: "999,999", "1.23M", "1B", "12.34T".
    static std::string GetKMBT(std::int64_t value);
    // The value's text form (strings without quotes), or empty when the key is missing.
    static std::string GetDictValueByKey(const nlohmann::json& dict, const std::string& key);
    static void CopyToClipboard(const std::string& text);
    static int GetAppVersionCode();

    // Unix time as decimal text: exactly 10 characters count seconds, any other length milliseconds.
    // Empty when the text is not a whole number.
    static std::optional<DateTime> GetDateTime(const std::string& timestamp);
    // Whole seconds (isSecond) or milliseconds since 1970-01-01 00:00:00, as decimal text.
    static std::string GetTimestamp(DateTime value, bool isSecond);

    // Thousands grouped with commas, no decimals: 1234567 -> "1,234,567".
    static std::string GroupThousands(std::int64_t value);
};
