// The player record's classes: parsing rules, the counters' holders and lossless writing.
#include "game/data/Ctrl_UserData.h"
#include "JsonCompare.h"
#include "TestSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Feeds player records to the user manager as text and as parsed JSON, and checks what it keeps,
// fills in, rejects and announces. The text below gives the writing test a record with nested
// lists and mixed types to bring back unchanged. A good record replaces the object in memory and
// raises the change event; a bad one does neither. The last test looks at the number holder by
// itself, without an engine.
const char* kFullRecord = R"({
  "fullchargeEnergy": "1700000300", "lastEpisode": 1, "currEpisode": 1, "lastJoind": "town",
  "noConsum": ["featured_starter_pack"],
  "hasCoins": 1200, "cashCoins": 30, "hasSilver": 7, "currEnergy": 12, "maxEnergy": 30,
  "Episode1": {
    "itemInventory": [{"Item": {"code": 4, "subCode": ""}, "Count": 3, "range_min": 0, "range_max": 0},
                      {"Item": {"code": 8, "subCode": "Ep01_Dress000_T0"}, "Count": 1, "range_min": 0, "range_max": 0}],
    "endlessHightScore": 0, "lastArea": 1, "lastGameNo": 14,
    "skydriftStage": [{"no": 1, "ChallengeExp": 0, "ChallengeLev": 1, "unlocked": true, "hightscoreFlower": 9,
                       "hightscoreCoins": 40, "successCount": 3, "failureCount": 1, "pombCount": 2,
                       "shieldCount": 0, "magnetCount": 1}],
    "openStory": [{"id": "EP01001", "opened": true}],
    "EquipedSkinTildaDress": "Ep01_Dress000_T0", "EquipedSkinTildaAccessory": "", "EquipedSkinTildaEffect": "",
    "EquipedSkinSpiritBody": "Ep01_Spirit000_T0", "EquipedSkinSpiritAura": "", "EquipedSkinBackground": "Ep01_Background000_T0",
    "IsTutorial": false, "EquippedItemShield": true, "EquippedItemMagnet": false,
    "Ep1Stage_AdFrequency": 2, "Ep1_InGame_AllFailureCount": 4, "Ep1_InGame_AllSuccessCount": 11,
    "currExp": 1500, "currLev": 10
  }
})";

class PlayerRecordTest : public ::testing::Test {
protected:
    engine::Engine engine;
    // Initialised after the engine, in the order of declaration, because creating a game object
    // needs one.
    Ctrl_UserData* user = engine::GameObject::Create("User")->AddComponent<Ctrl_UserData>();
};

} // namespace

TEST_F(PlayerRecordTest, EveryKeyOfARecordSurvivesParsingAndWritingAndCountersArePlainIntegers) {
    ASSERT_TRUE(user->SetUserData(kFullRecord));
    nlohmann::json written = engine::Json::Write(*user->Data);
    // FirstDifference gives an empty text when nothing differs, and otherwise the failure message
    // shows what it found.
    EXPECT_EQ(FirstDifference(nlohmann::json::parse(kFullRecord), written), "");
    EXPECT_TRUE(written["hasCoins"].is_number_integer());
    EXPECT_EQ(written["Episode1"]["currExp"], 1500);
    EXPECT_EQ(user->Data->hasCoins + user->Data->cashCoins, 1230);
}

TEST_F(PlayerRecordTest, ARecordWithoutEpisodePartLoadsWithAnEmptyOneAndAnEmptyInventory) {
    ASSERT_TRUE(user->SetUserData(R"({"hasCoins": 5, "lastJoind": "ep1home", "retiredKey": {"x": 1}})"));
    ASSERT_TRUE(user->Data->Episode1);
    ASSERT_TRUE(user->Data->Episode1->itemInventory);
    EXPECT_TRUE(user->Data->Episode1->itemInventory->empty());
    // Not every missing part is made up: the episode and its inventory become empty objects, while
    // the stage list stays null, so code that reads it has to check first. Missing numbers read 0,
    // and a key the classes don't know is dropped on writing.
    EXPECT_FALSE(user->Data->Episode1->skydriftStage);
    EXPECT_FALSE(user->Data->Episode1->IsTutorial);
    EXPECT_EQ(user->Data->Episode1->currExp, 0);
    EXPECT_EQ(user->Data->hasCoins, 5);
    EXPECT_EQ(user->Data->maxEnergy, 0);
    EXPECT_FALSE(engine::Json::Write(*user->Data).contains("retiredKey"));
}

TEST_F(PlayerRecordTest, EachDeliveryReplacesTheRecordObject) {
    ASSERT_TRUE(user->SetUserData(R"({"hasCoins": 5})"));
    auto first = user->Data;
    ASSERT_TRUE(user->SetUserData(R"({"hasCoins": 6})"));
    EXPECT_NE(user->Data, first);
    // The reference taken earlier still reads 5: a holder of the old record never sees it change
    // underneath, but has to fetch Data again to get the new one.
    EXPECT_EQ(first->hasCoins, 5);
    EXPECT_EQ(user->Data->hasCoins, 6);
}

TEST_F(PlayerRecordTest, ARecordThatDoesNotParseIsLoggedAndKeepsTheOneInMemory) {
    ASSERT_TRUE(user->SetUserData(R"({"hasCoins": 5})"));
    // Held to compare the object itself and not just its values: after a wrong type and after
    // broken text, Data must still be this very one.
    auto kept = user->Data;
    LogCapture log;
    EXPECT_FALSE(user->SetUserData(R"({"hasCoins": "lots"})"));
    EXPECT_TRUE(log.HasError("hasCoins: expected a whole number, got string"));
    EXPECT_FALSE(user->SetUserData("{not json"));
    EXPECT_TRUE(log.HasError("malformed JSON"));
    EXPECT_EQ(user->Data, kept);
}

TEST_F(PlayerRecordTest, EveryChangeOfTheRecordIsAnnouncedWithoutAnyBarAround) {
    int changes = 0;
    auto counting = Ctrl_UserData::OnUserDataChanged.Subscribe([&] { ++changes; });
    ASSERT_TRUE(user->SetUserData(nlohmann::json{{"hasCoins", 5}, {"Episode1", {{"currExp", 12}}}}));
    EXPECT_EQ(user->Data->Episode1->currExp, 12);
    EXPECT_TRUE(user->Data->Episode1->itemInventory) << "a parsed value is completed like text";
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(user->SetUserData(nlohmann::json{{"hasCoins", "lots"}}));
    EXPECT_EQ(changes, 1) << "a record that does not parse changes nothing";
    // Three forms of "no record": the word null in any mix of case, an empty text and a JSON null.
    // They succeed and clear Data, unlike a record that fails to parse. A real record goes in
    // before each, so there is something to clear.
    for (const nlohmann::json& absent : {nlohmann::json("NuLL"), nlohmann::json(""), nlohmann::json()}) {
        ASSERT_TRUE(user->SetUserData(R"({"hasCoins": 1})"));
        ASSERT_TRUE(user->SetUserData(absent));
        EXPECT_FALSE(user->Data) << absent.dump();
    }
    // One from the first record, none from the rejected one, and two in each of the three rounds,
    // as clearing the record is announced too: 1 + 3 * 2 = 7.
    EXPECT_EQ(changes, 7);
    ASSERT_TRUE(user->SetUserData(nlohmann::json(R"({"hasCoins": 9})")));  // text delivered as a JSON string
    EXPECT_EQ(user->Data->hasCoins, 9);
}

TEST(LongTest, HoldsTheValueWithoutKeepingThePlainNumberInMemory) {
    Long coins = 123456789;
    coins += 11;
    coins -= 100;
    EXPECT_EQ(coins, 123456700);
    std::int64_t plain = 123456700;
    bool plainFound = false;
    // Slides over the holder's bytes one offset at a time, so the plain number would be found even
    // where it is not aligned. The value looked for is 123456789 + 11 - 100 = 123456700, the one
    // held after the last change.
    for (std::size_t offset = 0; offset + sizeof plain <= sizeof coins; ++offset)
        plainFound |= std::memcmp(reinterpret_cast<const char*>(&coins) + offset, &plain, sizeof plain) == 0;
    EXPECT_FALSE(plainFound);
}
