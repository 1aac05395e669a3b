// The item-list composer's entries, labels and output.
#include "game/app/admin/ItemListCode.h"
#include "game/data/ConfigEpisode1Info.h"

#include "engine/core/Json.h"

#include <gtest/gtest.h>

using nlohmann::json;

// Runs a table of typed-in field texts through Entry; a case without an expected entry must be
// refused with exactly the given message.
TEST(ItemListCodeTest, FieldsMakeEntriesOrSayWhyNot) {
    struct Case {
        bool countType;
        ItemListCode::Amount amount;
        std::optional<json> entry;  // Count, range_min, range_max
        std::string error;
    };
    const std::string needsCount = "The count must be a whole number of at least 1";
    // With a random amount the range is kept beside the count, and equal bounds such as 5 and 5
    // are refused. When countType is false the fields are ignored altogether: "7", "1" and "9"
    // still give 1, 0, 0.
    const Case cases[] = {
        {true, {false, "25", "0", "0"}, json{25, 0, 0}, ""},
        {true, {true, "1", "10", "100"}, json{1, 10, 100}, ""},
        {true, {true, "1", "-5", "5"}, json{1, -5, 5}, ""},
        {true, {true, "1", "5", "5"}, std::nullopt, "Min must be below max for a random amount"},
        {true, {true, "1", "9", "x"}, std::nullopt, "Min and max must be whole numbers"},
        {true, {false, "0", "0", "0"}, std::nullopt, needsCount},
        {true, {false, "", "0", "0"}, std::nullopt, needsCount},
        {true, {false, "2.5", "0", "0"}, std::nullopt, needsCount},
        {false, {true, "7", "1", "9"}, json{1, 0, 0}, ""},  // owned or not
    };
    for (const auto& c : cases) {
        std::string error;
        auto entry = ItemListCode::Entry(7, "Ep01_Col0_Bell", c.countType, c.amount, error);
        // The string starts empty for each case, so this also checks that a successful entry
        // leaves no message behind.
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(entry.has_value(), c.entry.has_value()) << c.amount.count << " " << c.amount.min << "~" << c.amount.max;
        if (!entry) continue;
        // Three numbers in braces build a JSON array, which lets one comparison cover all three
        // members.
        EXPECT_EQ((json{entry->Count, entry->range_min, entry->range_max}), *c.entry);
        EXPECT_EQ(entry->Item.code, 7);
        EXPECT_EQ(entry->Item.subCode, "Ep01_Col0_Bell");
    }
}

TEST(ItemListCodeTest, LabelsAndTheListsJsonInBothForms) {
    std::vector<ItemCommonInventoryInfo> list(3);
    list[0].Item.code = 0;
    list[0].Count = 1;
    list[0].range_min = 100;
    list[0].range_max = 500;
    list[1].Item = {7, "Ep01_Col0_Bell"};
    list[1].Count = 2;
    list[2].Item = {8, "Ep01_Dress001_T2"};
    // The parts are code, sub code and amount joined by colons, so an empty sub code leaves two
    // colons together. A range is shown as min~max in place of the count.
    EXPECT_EQ(ItemListCode::Label(list[0]), "0::100~500");
    EXPECT_EQ(ItemListCode::Label(list[1]), "7:Ep01_Col0_Bell:2");
    EXPECT_EQ(ItemListCode::Label(list[2]), "");

    std::string plain = ItemListCode::Plain(list);
    EXPECT_EQ(json::parse(plain), engine::Json::Write(list));
    // Comparing text works because the JSON library keeps object keys sorted, giving Count, Item,
    // range_max, range_min whatever order the members were set in.
    EXPECT_TRUE(plain.starts_with(R"([{"Count":1,"Item":{"code":0,"subCode":""},"range_max":500,"range_min":100},)")) << plain;
    std::string quoted = ItemListCode::Quoted(plain);
    EXPECT_TRUE(quoted.starts_with(R"("[{\"Count\":1,\"Item\":{\"code\":0,)")) << quoted;
    // The quoted form is the plain text as one JSON string literal, so parsing it once gives back
    // the plain text, not the list.
    EXPECT_EQ(json::parse(quoted).get<std::string>(), plain);
    EXPECT_EQ(ItemListCode::Plain({}), "[]");
}

TEST(ItemListCodeTest, SubCodesComeFromTheTableTheKindNames) {
    ConfigEpisode1Info episode;
    episode.CollectionItem = {{0, "Ep01_Col0_Feather"}, {1, "Ep01_Col1_Shell"}};
    // The table is optional, so it has to be created, here with one default row, before an id can
    // be set.
    episode.TownMapDecoration.emplace(1);
    episode.TownMapDecoration->front().id = "Town_Deco001";
    EXPECT_EQ(ItemListCode::SubCodes(episode, "CollectionItem"), (std::vector<std::string>{"Ep01_Col0_Feather", "Ep01_Col1_Shell"}));
    EXPECT_EQ(ItemListCode::SubCodes(episode, "TownMapDecoration"), (std::vector<std::string>{"Town_Deco001"}));
    EXPECT_TRUE(ItemListCode::SubCodes(episode, "SkinList").empty());  // absent table
    EXPECT_TRUE(ItemListCode::SubCodes(episode, "StoryPouch").empty());
}
