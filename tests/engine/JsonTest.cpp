/*
 * Checks reading and writing of plain structs as JSON. A struct lists its members once in Visit,
 * and the same list serves both directions. Reading fills a struct that already holds defaults and
 * returns a report of problems with their paths, so the tests look at the report and at which
 * defaults survived.
 */
#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct ItemInfo {
    std::int32_t code = -1;
    std::int32_t Count = 1;
    // The strings are the JSON keys, matched exactly including case. A member left out here would
    // be neither read nor written.
    template <typename V> void Visit(V& v) {
        v("code", code);
        v("Count", Count);
    }
    bool operator==(const ItemInfo&) const = default;
};

enum class Kind { None = 0, Coin = 1, Gem = 2 };

struct RecordInfo {
    std::int64_t lastJoind = 0;
    float rate = 0.5f;
    bool active = true;
    std::string name = "default";
    Kind kind = Kind::None;
    std::vector<ItemInfo> items;
    std::map<std::string, std::int32_t> counts;
    // JSON keys are text, so the int keys are converted: "3" is read as 3, and 2 is written as
    // "2".
    std::map<int, std::string> byLevel;
    std::optional<ItemInfo> bonus;
    std::vector<std::string> tags;
    template <typename V> void Visit(V& v) {
        v("lastJoind", lastJoind);
        v("rate", rate);
        v("active", active);
        v("name", name);
        v("kind", kind);
        v("items", items);
        v("counts", counts);
        v("byLevel", byLevel);
        v("bonus", bonus);
        v("tags", tags);
    }
};

TEST(JsonTest, ReadsExactKeysKeepsDefaultsForMissingAndIgnoresUnknown) {
    RecordInfo r;
    // "LastJoind" differs from the member's key in its first letter and so counts as unknown. A
    // null leaves the default name in place, and 3.0 is accepted for an integer because it is
    // whole.
    auto report = Json::Parse(R"({
        "lastJoind": 1700000000123, "rate": 2, "kind": 2,
        "items": [{"code": 5}, {"code": 6, "Count": 3.0}],
        "counts": {"a": 1}, "byLevel": {"3": "three"}, "bonus": {"code": 9},
        "LastJoind": 1, "somethingNew": {"deep": true}, "name": null
    })", r);
    EXPECT_TRUE(report.Ok()) << report.Text();
    EXPECT_EQ(r.lastJoind, 1700000000123LL);
    EXPECT_FLOAT_EQ(r.rate, 2);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.name, "default");
    EXPECT_EQ(r.kind, Kind::Gem);
    EXPECT_EQ(r.items, (std::vector<ItemInfo>{{5, 1}, {6, 3}}));
    EXPECT_EQ(r.counts.at("a"), 1);
    EXPECT_EQ(r.byLevel.at(3), "three");
    ASSERT_TRUE(r.bonus.has_value());
    EXPECT_EQ(r.bonus->code, 9);
}

TEST(JsonTest, WrongTypesAreReportedWithTheirPathAndKeepTheDefault) {
    RecordInfo r;
    auto report = Json::Parse(R"({
        "rate": "fast", "active": 1, "name": 5, "items": [{"code": "x"}], "counts": {"a": 1.5},
        "lastJoind": 99999999999999999999, "tags": "solo", "byLevel": {"two": "x"}
    })", r);
    // One report must hold all the problems, so reading goes on after the first wrong value.
    // Nested values are named by index or key, as in items[0].code.
    const std::string text = report.Text();
    for (const char* expected : {"rate: expected a number, got string", "active: expected true or false, got number",
                                 "name: expected a string", "items[0].code: expected a whole number",
                                 "counts.a: expected a whole number", "lastJoind", "tags: expected a list",
                                 "byLevel: key 'two' is not a number"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_FLOAT_EQ(r.rate, 0.5f);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.name, "default");
    EXPECT_EQ(r.lastJoind, 0);
    // The list still gets its element although the code in it was refused; that element keeps its
    // default of -1.
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].code, -1);
}

TEST(JsonTest, WriteRoundTripsEveryMemberUnderItsName) {
    RecordInfo r;
    r.lastJoind = -5;
    r.kind = Kind::Coin;
    r.items = {{1, 2}};
    r.counts = {{"x", 3}};
    r.byLevel = {{2, "b"}};
    r.tags = {"t"};
    nlohmann::json j = Json::Write(r);
    EXPECT_EQ(j["lastJoind"], -5);
    EXPECT_EQ(j["kind"], 1);
    EXPECT_EQ(j["items"][0]["Count"], 2);
    EXPECT_EQ(j["byLevel"]["2"], "b");
    // An empty optional is written as null, and reading that null back leaves it empty.
    EXPECT_TRUE(j["bonus"].is_null());
    RecordInfo back;
    EXPECT_TRUE(Json::Read(j, back).Ok());
    // RecordInfo has no equality operator, so the two structs are compared through their written
    // form.
    EXPECT_EQ(Json::Write(back), j);
}

TEST(JsonTest, MalformedTextIsReportedAndChangesNothing) {
    RecordInfo r;
    // The text breaks off after a valid rate of 3. The rate must stay 0.5, so nothing may be
    // applied before the whole text has parsed.
    auto report = Json::Parse("{\"rate\": 3,", r);
    EXPECT_FALSE(report.Ok());
    EXPECT_NE(report.Text().find("malformed"), std::string::npos);
    EXPECT_FLOAT_EQ(r.rate, 0.5f);
    EXPECT_FALSE(Json::Parse("[1, 2]", r).Ok());  // not an object
}

TEST(JsonTest, VisitStructsAlsoConvertThroughNlohmannForComponentFields) {
    nlohmann::json j = ItemInfo{4, 2};
    EXPECT_EQ(j, (nlohmann::json{{"code", 4}, {"Count", 2}}));
    EXPECT_EQ(j.get<ItemInfo>(), (ItemInfo{4, 2}));
    try {
        // This conversion has no report to return, so a wrong type throws, with the same path and
        // wording in the exception. The next line is reached only if it did not throw.
        nlohmann::json{{"code", "four"}}.get<ItemInfo>();
        ADD_FAILURE() << "expected an error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("code: expected a whole number"), std::string::npos) << e.what();
    }
}

} // namespace
