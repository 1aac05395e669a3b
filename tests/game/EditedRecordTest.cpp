// The record editor's editing: values read back in their own JSON type, nested rows, list edits.
#include "game/app/admin/EditedRecord.h"
#include "game/app/admin/RecordValueText.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Parsed from text rather than built in code, so whole numbers such as 500 get nlohmann's unsigned
// type, as they do in any record parsed from JSON.
const json kRecord = json::parse(R"({
  "hasCoins": 500, "lastJoind": "ep1home", "noConsum": ["starter"],
  "Episode1": {"IsTutorial": false, "lastArea": 2,
               "openStory": [{"id": "EP01001", "opened": true}, {"id": "EP01002", "opened": false}]},
  "ratio": 0.5
})");

std::vector<std::string> Paths(const EditedRecord& record) {
    std::vector<std::string> paths;
    for (const auto& row : record.Rows()) paths.push_back(row.path);
    return paths;
}

} // namespace

TEST(RecordValueTextTest, TextIsReadBackOnlyInTheValuesOwnType) {
    struct Case {
        json original;
        std::string text;
        std::optional<json> read;
    };
    // The original decides how the text is read: 42 typed over a text stays the text "42", 2 typed
    // over 0.5 becomes 2.0, and 12.5 typed over 500 is refused instead of rounded.
    const Case cases[] = {
        {500, "750", json(750)},
        {500, " -3 ", json(-3)},
        {500, "+12", json(12)},
        {500, "12.5", std::nullopt},
        {500, "12a", std::nullopt},
        {500, "", std::nullopt},
        {500, "99999999999999999999", std::nullopt},  // beyond a 64-bit counter
        {0.5, "2", json(2.0)},
        {0.5, "1e400", std::nullopt},
        {0.5, "half", std::nullopt},
        {true, "FALSE", json(false)},
        {true, "yes", std::nullopt},
        {"ep1home", "  town ", json("  town ")},  // texts are taken as typed
        {"ep1home", "42", json("42")},
        {json::array({1}), "[1, 2]", json::array({1, 2})},
        {json::array({1}), "{\"a\": 1}", std::nullopt},
    };
    for (const auto& c : cases) {
        auto read = RecordValueText::Read(c.original, c.text);
        EXPECT_EQ(read, c.read) << c.original << " <- \"" << c.text << "\"";
        // Needed beside the comparison above because nlohmann's numbers compare equal across
        // types, 2 with 2.0 for one. An unsigned original is expected back as a signed integer,
        // the type that can also hold a negative edit.
        if (read) EXPECT_EQ(read->type(), c.original.is_number_unsigned() ? json::value_t::number_integer : c.original.type());
    }
    EXPECT_EQ(RecordValueText::Show("town"), "town");
    EXPECT_EQ(RecordValueText::Show(12), "12");
    EXPECT_EQ(RecordValueText::Show(true), "true");
}

TEST(EditedRecordTest, NestedObjectsAndListsShowTheirMembersWhileOpen) {
    EditedRecord record(kRecord);
    // Rows come sorted by key, as nlohmann's objects are, with capitals before small letters, so
    // Episode1 leads although the text of kRecord starts with hasCoins.
    EXPECT_EQ(Paths(record), (std::vector<std::string>{"/Episode1", "/hasCoins", "/lastJoind", "/noConsum", "/ratio"}));
    EXPECT_EQ(record.Rows()[0].text, "3 keys");
    EXPECT_EQ(record.Rows()[3].kind, EditedRecord::RowKind::List);

    record.SetOpen("/Episode1", true);
    record.SetOpen("/Episode1/openStory", true);
    record.SetOpen("/Episode1/openStory/1", true);
    auto rows = record.Rows();
    // 5 top-level rows, 3 keys of Episode1, 2 elements of openStory and the 2 keys of its element
    // 1 make 12; element 0 stays closed. Index 3 is openStory, 4 and 5 are its elements, 6 and 7
    // the id and opened of the second.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[3].path, "/Episode1/openStory");
    EXPECT_EQ(rows[3].text, "2 items");
    EXPECT_EQ(rows[5].key, "[1]");
    EXPECT_TRUE(rows[5].inList);
    EXPECT_EQ(rows[6].name, "Episode1.openStory[1].id");
    EXPECT_EQ(rows[6].depth, 3);
    EXPECT_EQ(rows[7].text, "false");

    // Closing the outer row hides everything below it, though the rows inside were not closed
    // themselves.
    record.SetOpen("/Episode1", false);
    EXPECT_EQ(record.Rows().size(), 5u);
}

TEST(EditedRecordTest, EditsKeepTypesAndARefusedEditNamesItsKeyUntilFixed) {
    EditedRecord record(kRecord);
    EXPECT_EQ(record.Edit("/hasCoins", "750"), std::nullopt);
    EXPECT_EQ(record.Edit("/Episode1/openStory/1/opened", "true"), std::nullopt);
    EXPECT_EQ(record.Refusals(), "");

    EXPECT_EQ(record.Edit("/Episode1/lastArea", "two"), "Episode1.lastArea needs a whole number");
    EXPECT_EQ(record.Edit("/Episode1/openStory/0/opened", "maybe"), "Episode1.openStory[0].opened needs true or false");
    // A refused edit leaves the value as it was; only the row keeps the typed text, as the checks
    // on lastArea below show.
    EXPECT_EQ(record.Value()["Episode1"]["lastArea"], 2);
    EXPECT_EQ(record.Refusals(), "Not written: Episode1.lastArea, Episode1.openStory[0].opened need fixing");
    record.SetOpen("/Episode1", true);
    auto rows = record.Rows();
    auto lastArea = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.path == "/Episode1/lastArea"; });
    ASSERT_NE(lastArea, rows.end());
    EXPECT_TRUE(lastArea->refused);
    EXPECT_EQ(lastArea->text, "two");

    EXPECT_EQ(record.Edit("/Episode1/lastArea", "3"), std::nullopt);
    // With one refusal left the summary gives its reason, where two were just listed by name.
    EXPECT_EQ(record.Refusals(), "Not written: Episode1.openStory[0].opened needs true or false");
    EXPECT_EQ(record.Edit("/Episode1/openStory/0/opened", "False"), std::nullopt);
    EXPECT_EQ(record.Refusals(), "");

    json expected = kRecord;
    expected["hasCoins"] = 750;
    expected["Episode1"]["lastArea"] = 3;
    expected["Episode1"]["openStory"][0]["opened"] = false;
    expected["Episode1"]["openStory"][1]["opened"] = true;
    EXPECT_EQ(record.Value(), expected);
    EXPECT_TRUE(record.Value()["hasCoins"].is_number_integer());
    // An object cannot be replaced through its text, and a path that leads nowhere is refused too.
    EXPECT_TRUE(record.Edit("/Episode1", "{}").has_value());
    EXPECT_TRUE(record.Edit("/missing", "1").has_value());
}

TEST(EditedRecordTest, ListsGrowByACopyOfTheirLastElementAndLoseElements) {
    EditedRecord record(kRecord);
    EXPECT_TRUE(record.AppendCopy("/Episode1/openStory"));
    ASSERT_EQ(record.Value()["Episode1"]["openStory"].size(), 3u);
    EXPECT_EQ(record.Value()["Episode1"]["openStory"][2], (json{{"id", "EP01002"}, {"opened", false}}));
    EXPECT_EQ(record.Edit("/Episode1/openStory/2/id", "EP01003"), std::nullopt);

    // A refusal inside an element that moves is dropped with it.
    record.SetOpen("/Episode1/openStory/2", true);
    EXPECT_TRUE(record.Edit("/Episode1/openStory/2/opened", "x").has_value());
    // Removing element 0 moves the others down, so the element with the refused text goes from
    // index 2 to 1. Its opened still holds the copied false, because the refused x was not taken
    // over.
    record.RemoveElement("/Episode1/openStory/0");
    EXPECT_EQ(record.Refusals(), "");
    EXPECT_EQ(record.Value()["Episode1"]["openStory"],
              json::parse(R"([{"id": "EP01002", "opened": false}, {"id": "EP01003", "opened": false}])"));

    record.RemoveElement("/noConsum/0");
    EXPECT_TRUE(record.Value()["noConsum"].empty());
    // An empty list has no last element to copy, and hasCoins is not a list.
    EXPECT_FALSE(record.AppendCopy("/noConsum"));
    EXPECT_FALSE(record.AppendCopy("/hasCoins"));
}
