// The shipped game data document: it parses into the tables, and its tables fit together.
#include "game/data/GameDataDocument.h"
#include "game/data/ItemCommonInventoryInfo.h"
#include "JsonCompare.h"
#include "TestSupport.h"

#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <set>

namespace {

// The stream is not checked here: if the document is missing, the parser gets no input and throws,
// which GoogleTest reports as a failure of the test being set up.
nlohmann::json LoadDocument() {
    std::ifstream in(std::string(LUMIVALE_CONTENT_DIR) + "/gamedata/GameData.json");
    return nlohmann::json::parse(in);
}

// Keeps the raw JSON beside the tables read from it, so a test can check the content through typed
// members or hold the two forms against each other. Both are loaded afresh for each test.
class GameDataContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        document = LoadDocument();
        auto report = engine::Json::Read(document, data);
        ASSERT_TRUE(report.Ok()) << report.Text();
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // these three tables without checking them again.
        ASSERT_TRUE(data.Config_Common && data.Config_Episode1 && data.NewUserInitData);
    }
    const ConfigEpisode1Info& Episode() const { return *data.Config_Episode1; }

    nlohmann::json document;
    GameDataInfo data;
};

bool HasSkin(const ConfigEpisode1Info& episode, const std::string& id) {
    for (const auto& skin : *episode.SkinList)
        if (skin.id == id) return true;
    return false;
}

} // namespace

TEST_F(GameDataContentTest, EveryKeyOfTheDocumentSurvivesParsingAndWriting) {
    // A key the tables have no member for is dropped on reading and so absent from the written
    // JSON; the comparison then returns its path with ": missing" instead of an empty string.
    EXPECT_EQ(FirstDifference(document, engine::Json::Write(data)), "");
}

TEST_F(GameDataContentTest, StagesAreNumberedInOrderAndNameTheirThreeScreens) {
    const auto& stages = *Episode().SkydriftStage;
    ASSERT_EQ(stages.size(), 54u);
    std::int64_t lastArea = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const auto& stage = stages[i];
        EXPECT_EQ(stage.no, static_cast<std::int64_t>(i + 1));
        // The number is padded with zeros to four digits: stage 7 must name the screens "0007-1",
        // "0007-2" and "0007-3".
        std::string prefix = fmt::format("{:04d}-", stage.no);
        EXPECT_EQ(stage.Screen1, prefix + "1");
        EXPECT_EQ(stage.Screen2, prefix + "2");
        EXPECT_EQ(stage.Screen3, prefix + "3");
        EXPECT_GE(stage.area, lastArea) << "stages come in area order, stage " << stage.no;
        EXPECT_GT(stage.ReqEnergy, 0);
        lastArea = stage.area;
    }
    // Areas count from 0 and index the rows of AreaRequirements, so the last stage has to lie in
    // the last row's area: 3 when there are four rows.
    EXPECT_EQ(lastArea, static_cast<std::int64_t>(Episode().AreaRequirements->size()) - 1);
}

TEST_F(GameDataContentTest, ConfidenceLevelsAscendWithoutGaps) {
    const auto& levels = *Episode().ConfidenceLevel;
    ASSERT_EQ(levels.size(), 36u);
    EXPECT_EQ(levels.front().minExp, 0);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].lev, static_cast<std::int64_t>(i + 1));
        EXPECT_LT(levels[i].minExp, levels[i].maxExp);
        // The area is used as a row index, so it must stay below the number of requirement rows.
        EXPECT_LT(levels[i].area, static_cast<std::int64_t>(Episode().AreaRequirements->size()));
        if (i > 0) {
            // Each range starts at the very value where the one before ends: after a level ending
            // at 100 the next must start at 100, not 101. Together with minExp below maxExp this
            // rules out both gaps and overlaps.
            EXPECT_EQ(levels[i].minExp, levels[i - 1].maxExp) << "level " << levels[i].lev;
            EXPECT_GE(levels[i].area, levels[i - 1].area);
            EXPECT_GE(levels[i].maxEnergy, levels[i - 1].maxEnergy);
        }
    }
}

TEST_F(GameDataContentTest, AreaRequirementsNameCollectionItemsOfTheirArea) {
    std::map<std::string, std::int64_t> areaOf;
    for (const auto& item : *Episode().CollectionItem) areaOf[item.id] = item.area;
    const auto& requirements = *Episode().AreaRequirements;
    ASSERT_EQ(requirements.size(), 4u);
    for (std::size_t area = 0; area < requirements.size(); ++area) {
        const auto& row = requirements[area];
        // The two arrays run in parallel: entry n of one is the item, entry n of the other how
        // many of it are required.
        const std::string* items[] = {&row.Item1, &row.Item2, &row.Item3, &row.Item4, &row.Item5, &row.Item6};
        const std::int64_t counts[] = {row.Item1_Count, row.Item2_Count, row.Item3_Count,
                                       row.Item4_Count, row.Item5_Count, row.Item6_Count};
        for (int n = 0; n < 6; ++n) {
            // This has to come before the lookup below, because operator[] on a map inserts a
            // missing key with the value 0, and an unknown item would then pass as one of area 0.
            ASSERT_TRUE(areaOf.count(*items[n])) << "area " << area << " names unknown item '" << *items[n] << "'";
            EXPECT_EQ(areaOf[*items[n]], static_cast<std::int64_t>(area)) << *items[n];
            EXPECT_GT(counts[n], 0) << *items[n];
        }
    }
}

TEST_F(GameDataContentTest, SkinsTheGameNamesExist) {
    // These ids are written out here, so renaming one of the skins in the content fails this test.
    for (const char* id : {"Ep01_Dress000_T0", "Ep01_Spirit000_T0", "Ep01_Background000_T0"}) EXPECT_TRUE(HasSkin(Episode(), id)) << id;

    const auto& start = *data.NewUserInitData->Episode1;
    for (const auto* id : {&start.EquipedSkinTildaDress, &start.EquipedSkinTildaAccessory, &start.EquipedSkinTildaEffect,
                           &start.EquipedSkinSpiritBody, &start.EquipedSkinSpiritAura, &start.EquipedSkinBackground})
        if (!id->empty()) {
            // An empty id passes as a slot with nothing equipped; one that is filled in must be
            // found in the skin list.
            EXPECT_TRUE(HasSkin(Episode(), *id)) << *id;
        }

    // Category and part are compared as exact strings, so the spelling "Sprit Body" has to match
    // the content's own.
    const std::set<std::pair<std::string, std::string>> slots = {
        {"Tilda", "Dress"}, {"Tilda", "Accessory"}, {"Tilda", "Effect"},
        {"Sprit Body", "Spirit"}, {"Sprit Body", "Aura"}, {"Background", "Background"}};
    std::set<std::pair<std::string, std::string>> filled;
    for (const auto& skin : *Episode().SkinList) {
        EXPECT_TRUE(slots.count({skin.category, skin.part})) << skin.id << " fits no wardrobe slot";
        // Skins outside the gacha, invalid ones and those of tier 0 don't count towards filling a
        // slot, so a slot holding only such skins is missing from the set and fails the comparison
        // below.
        if (skin.gacha && skin.isValid && skin.tier != 0) filled.insert({skin.category, skin.part});
    }
    EXPECT_EQ(filled, slots) << "every slot has skins in the gacha";
}

TEST_F(GameDataContentTest, ItemKindsAndShopProductsFitTogether) {
    // The values point into the ItemType rows held by the fixture, which must not change while the
    // map is in use.
    std::map<std::int64_t, const ItemTypeInfo*> kinds;
    for (const auto& kind : *data.Config_Common->ItemType) kinds[kind.itemCode] = &kind;
    for (std::int64_t code = 0; code <= 11; ++code) EXPECT_TRUE(kinds.count(code)) << "no ItemType row for " << code;

    std::set<std::int64_t> pages;
    for (const auto& product : *data.Config_Common->Shop) {
        std::vector<ItemCommonInventoryInfo> items;
        // The product holds its items as JSON text inside a string, which reading the document
        // leaves unparsed, so it needs a parse of its own. An empty list fails as well as a
        // malformed one.
        auto report = engine::Json::Parse(product.itemJson, items);
        EXPECT_TRUE(report.Ok() && !items.empty()) << product.id << ": " << report.Text();
        for (const auto& item : items) {
            ASSERT_TRUE(kinds.count(item.Item.code)) << product.id;
            // A sub code in a shop product is looked up among the skins whatever the item's kind,
            // so a product carrying a collection item's id would fail here.
            if (!item.Item.subCode.empty()) {
                EXPECT_TRUE(HasSkin(Episode(), item.Item.subCode)) << product.id;
            }
        }
        EXPECT_GT(product.coins, 0) << product.id;
        pages.insert(product.category);
    }
    // Sets are compared whole: a category without products fails, and so does a product in a
    // category other than these three.
    EXPECT_EQ(pages, (std::set<std::int64_t>{0, 1, 2}));
}

TEST(GameDataDocumentTest, AMalformedDocumentIsLoggedNamingTheProblemAndGivesNoTables) {
    LogCapture log;
    EXPECT_FALSE(GameDataDocument::Read(nlohmann::json::parse(R"({"Config_Common": {"ItemType": "everything"}})")));
    EXPECT_TRUE(log.HasError("Config_Common.ItemType: expected a list, got string"));

    EXPECT_FALSE(GameDataDocument::Read(nlohmann::json::parse(
        R"({"Config_Episode1": {"SkydriftStage": [{"no": 1}, {"no": "two"}]}})")));
    // The path counts rows from 0, so [1] is the second row. The valid first row does not save the
    // table: one bad value makes the whole read fail.
    EXPECT_TRUE(log.HasError("Config_Episode1.SkydriftStage[1].no: expected a whole number, got string"));

    EXPECT_FALSE(GameDataDocument::Read(nlohmann::json("GameData")));
    // A problem at the root has no key to name, so "(document)" stands in for the path.
    EXPECT_TRUE(log.HasError("(document): expected an object, got string"));
}

TEST(GameDataDocumentTest, MissingTablesReadAsAbsentAndUnknownKeysAreIgnored) {
    auto data = GameDataDocument::Read(nlohmann::json::parse(
        R"({"Config_Episode1": {"SkydriftStage": [{"no": 3, "scroll": 2, "futureKey": [1]}]}, "Extra": 1})"));
    // Must be fatal, as the lines below dereference the result.
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->Config_Common);
    EXPECT_FALSE(data->Config_Episode1->UnderMaintenance);
    ASSERT_EQ(data->Config_Episode1->SkydriftStage->size(), 1u);
    EXPECT_EQ(data->Config_Episode1->SkydriftStage->front().no, 3);
    // The document has the whole number 2 here, which a floating-point member accepts.
    EXPECT_FLOAT_EQ(data->Config_Episode1->SkydriftStage->front().scroll, 2.f);
    EXPECT_EQ(data->Config_Episode1->SkydriftStage->front().ClearCoins, 0);
}
