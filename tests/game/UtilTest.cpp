/*
 * Checks the conversions in Util by passing fixed inputs and comparing exact results: amounts to
 * short labels, times to and from text, and JSON values to text. The tests share no state, so they
 * can run in any order.
 */
#include "game/app/Util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(UtilTest, GetKMBTGroupsThousandsThenShortensWithAtMostTwoDecimals) {
    // Grouping lasts up to 999,999 and the unit letters start at 1,000,000. Rounding would turn
    // 999,999,999 into 1000M, where flooring keeps 999.99M.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {-1234, "-1,234"},
        {999'999, "999,999"},
        {1'000'000, "1M"},
        {1'234'567, "1.23M"},
        {1'239'999, "1.23M"},  // floored, not rounded
        {999'999'999, "999.99M"},
        {1'000'000'000, "1B"},
        {1'500'000'000, "1.5B"},
        {999'999'999'999, "999.99B"},
        {1'000'000'000'000, "1T"},
        {12'345'678'901'234, "12.34T"},
        {std::numeric_limits<std::int64_t>::max(), "9223372T"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(Util::GetKMBT(value), expected) << value;
}

TEST(UtilTest, GetDateTimeCountsTenCharactersAsSecondsAndOtherLengthsAsMilliseconds) {
    using namespace std::chrono;
    // The length alone picks the unit: "0000000060" has ten characters, so it is 60 seconds or
    // 60,000 ms, while "12345" is 12,345 ms.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"1700000000", 1'700'000'000'000},     // 2023-11-14 22:13:20 UTC
        {"1700000000123", 1'700'000'000'123},
        {"0000000060", 60'000},
        {"12345", 12'345},
    };
    for (const auto& [text, milliseconds] : cases) {
        auto time = Util::GetDateTime(text);
        ASSERT_TRUE(time) << text;
        EXPECT_EQ(time->time_since_epoch().count(), milliseconds) << text;
    }
    // Flooring to days drops 22:13:20, which leaves a value that year_month_day accepts.
    auto day = floor<days>(*Util::GetDateTime("1700000000"));
    EXPECT_EQ(year_month_day(day), 2023y / November / 14);
}

TEST(UtilTest, GetDateTimeRefusesTextThatIsNoWholeNumber) {
    // "170000000x" has ten characters, so a fitting length does not excuse a bad one.
    for (const char* text : {"", "abc", "170000000x", " 1700000000", "1.5"}) EXPECT_FALSE(Util::GetDateTime(text)) << text;
}

TEST(UtilTest, GetTimestampGivesWholeSecondsOrMilliseconds) {
    // The 999 ms show that seconds are cut off, not rounded up to 1700000001.
    DateTime time{std::chrono::milliseconds(1'700'000'000'999)};
    EXPECT_EQ(Util::GetTimestamp(time, true), "1700000000");
    EXPECT_EQ(Util::GetTimestamp(time, false), "1700000000999");
    EXPECT_EQ(Util::GetTimestamp(*Util::GetDateTime("1700000000"), true), "1700000000");
    EXPECT_EQ(Util::GetTimestamp(DateTime{}, true), "0");
}

TEST(UtilTest, GetDictValueByKeyGivesTheValuesTextOrEmpty) {
    nlohmann::json dict = {{"name", "Tilda"}, {"stageNo", 12}, {"ok", true}};
    EXPECT_EQ(Util::GetDictValueByKey(dict, "name"), "Tilda");
    EXPECT_EQ(Util::GetDictValueByKey(dict, "stageNo"), "12");
    EXPECT_EQ(Util::GetDictValueByKey(dict, "ok"), "true");
    EXPECT_EQ(Util::GetDictValueByKey(dict, "missing"), "");
}
