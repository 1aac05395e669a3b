/*
 * Turns amounts, JSON values and times into text, and time text back into a point in time. Short
 * amounts are cut down with integer division before any floating-point step, and those under a
 * million go through the comma grouping. Clipboard and version calls pass straight to the platform
 * services.
 */
#include "game/app/Util.h"

#include "engine/platform/SystemServices.h"

#include <fmt/format.h>

#include <charconv>

namespace {

// "0.##": at most two decimals, trailing zeros dropped.
std::string FormatUpToTwoDecimals(float value) {
    // With two decimals always present, the trimming stops at the point at the latest: "100.00"
    // becomes "100." and then "100", and "1.50" becomes "1.5".
    std::string text = fmt::format("{:.2f}", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// value / divisor (integral; value is positive here) / 100 in single precision, then the unit letter.
std::string ShortForm(std::int64_t value, std::int64_t divisor, const char* unit) {
    // The divisor is a hundredth of the unit, and the division cuts rather than rounds:
    // 999,999,999 / 10,000 = 99,999 gives "999.99M", not "1000M".
    std::int64_t hundredths = value / divisor;
    return FormatUpToTwoDecimals(static_cast<float>(hundredths) / 100.f) + unit;
}

} // namespace

std::string Util::GroupThousands(std::int64_t value) {
    std::string digits = std::to_string(value);
    std::size_t start = (value < 0) ? 1 : 0;
    std::string grouped;
    std::size_t count = digits.size() - start;
    for (std::size_t i = 0; i < count; ++i) {
        // A comma goes in wherever a multiple of three digits is left: for 1234567, before i = 1
        // and i = 4.
        if (i > 0 && (count - i) % 3 == 0) grouped += ',';
        grouped += digits[start + i];
    }
    return digits.substr(0, start) + grouped;
}

std::string Util::GetKMBT(std::int64_t value) {
    // Negative amounts of any size end here too, so they are grouped but not shortened.
    if (value < 1'000'000) return GroupThousands(value);
    if (value < 1'000'000'000) return ShortForm(value, 10'000, "M");
    if (value < 1'000'000'000'000) return ShortForm(value, 10'000'000, "B");
    return ShortForm(value, 10'000'000'000, "T");
}

std::string Util::GetDictValueByKey(const nlohmann::json& dict, const std::string& key) {
    if (!dict.is_object()) return {};
    auto it = dict.find(key);
    if (it == dict.end()) return {};
    // Other types give their JSON text, so a null value reads as "null", not as empty.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void Util::CopyToClipboard(const std::string& text) { engine::SystemServices::SetClipboardText(text); }

int Util::GetAppVersionCode() { return engine::SystemServices::VersionCode(); }

std::optional<DateTime> Util::GetDateTime(const std::string& timestamp) {
    std::int64_t number = 0;
    const char* end = timestamp.data() + timestamp.size();
    auto [ptr, error] = std::from_chars(timestamp.data(), end, number);
    // The whole text must be consumed: "123abc", leading spaces and numbers beyond 64 bits are all
    // refused.
    if (timestamp.empty() || error != std::errc() || ptr != end) return std::nullopt;
    using namespace std::chrono;
    if (timestamp.size() == 10) return DateTime(duration_cast<milliseconds>(seconds(number)));
    return DateTime(milliseconds(number));
}

std::string Util::GetTimestamp(DateTime value, bool isSecond) {
    using namespace std::chrono;
    auto sinceEpoch = value.time_since_epoch();
    if (isSecond) return std::to_string(duration_cast<seconds>(sinceEpoch).count());
    return std::to_string(sinceEpoch.count());
}
