#include "backend/store/JsonLeaves.h"

#include <gtest/gtest.h>

using nlohmann::json;
namespace JsonLeaves = backend::JsonLeaves;

namespace {

// A written value goes out in the form a read of the stored leaves gives, built without the leaves.
TEST(JsonLeavesTest, TheReadFormOfAValueIsWhatItsStoredLeavesAssembleTo) {
    const std::vector<json> values = {
        nullptr,
        json::object(),
        json::array(),
        42,
        -7,
        2.5,
        "caf\u00e9",
        {{"payload", std::string(4000, 'r')}, {"seq", 3}},
        {{"a", nullptr}, {"b", json::object()}, {"c", json::array()}, {"d", 1}},  // nothing but d stays
        {{"gone", {{"x", nullptr}, {"y", json::object()}}}},                       // empties all the way up
        json::array({1, nullptr, 3}),                                               // dense: an array with a gap
        json::array({nullptr, nullptr, 5}),                                         // sparse: an object
        {{"0", "a"}, {"1", "b"}},                                                   // index keys read as an array
        json::array({json::array({1, 2}), {{"k", json::array()}}, nullptr}),
        {{"with/slash", 1}, {"plain", 2}},                                          // a key that a path splits
        {{"", 1}},
    };
    for (const auto& value : values) {
        auto leaves = JsonLeaves::Flatten("p/q", value);
        EXPECT_EQ(JsonLeaves::ReadForm("p/q", value, leaves).dump(), JsonLeaves::Assemble("p/q", leaves).dump())
            << value.dump();
    }
}

} // namespace
