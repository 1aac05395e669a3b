/*
 * Checks what a run takes from the player's record and what a cleared stage adds to it. The
 * fixture installs a record, listens to the user data's log and write events and only then loads
 * the scene, so that the bookings of the first run are caught too. Later runs are begun by calling
 * the game manager directly, and clears are booked through the data manager without flying the
 * stage. The last test installs no record and books into the built-in values instead.
 */
#include "FlightScene.h"

#include "game/skydrift/CScoreManager.h"
#include "game/skydrift/RootManager.h"

#include "game/app/GameSetting.h"
#include "game/data/SkydriftItem.h"
#include "game/data/user_Episode1.h"

#include <functional>

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

// A signed-in player's record as the flight game books it: the items a run takes along and what a
// cleared stage adds.
class RunBookingTest : public ::testing::Test {
protected:
    // The change gets the record before it is installed. The user data is fetched after Install,
    // so the events listened to are those of the installed player.
    void Start(const std::function<void(nlohmann::json&)>& change = {}) {
        nlohmann::json data = FlightScene::GameData();
        nlohmann::json record = FlightScene::NewPlayer(data);
        if (change) change(record);
        FlightScene::Install(data, record);
        Ctrl_UserData* user = RootManager::UserData();
        // Subscribed before Load: the run starts on loading and uses up the equipped items right
        // then.
        m_logs = user->OnSendLog.Subscribe([this](const nlohmann::json& log) { logs.push_back(log); });
        m_writes = user->OnUpdateUserData.Subscribe([this] { ++writes; });
        ASSERT_TRUE(m_scene.Load());
        m_scene.Engine().Frame();  // the run starts before the first frame
    }
    static std::int32_t Count(SkydriftItem item) { return RootManager::UserData()->GetItemCount(static_cast<std::int32_t>(item)); }
    // Coin changes and other events are logged through the same channel; only entries with an item
    // code tell of a used item.
    std::vector<nlohmann::json> ItemLogs() const {
        std::vector<nlohmann::json> found;
        for (const auto& log : logs)
            if (log.contains("itemCode")) found.push_back(log);
        return found;
    }

    FlightScene m_scene;
    // Declared after the scene, so the subscriptions are destroyed before it.
    engine::Subscription m_logs, m_writes;
    std::vector<nlohmann::json> logs;
    int writes = 0;
};

TEST_F(RunBookingTest, AnEquippedShieldAndMagnetAreUsedUpAtEveryNewGameRetriesIncluded) {
    Start([](nlohmann::json& record) {
        record["Episode1"]["EquippedItemShield"] = true;
        record["Episode1"]["EquippedItemMagnet"] = true;
    });
    CGameManager* game = CGameManager::Instance();
    EXPECT_TRUE(game->shieldEquiped);
    EXPECT_TRUE(game->magnetEquiped);
    // The player held two of each, and the run begun by Start has already taken one.
    EXPECT_EQ(Count(SkydriftItem::shield), 1);
    EXPECT_EQ(Count(SkydriftItem::magnet), 1);
    EXPECT_GE(writes, 1);
    auto items = ItemLogs();
    // The entries are read by index below, so a wrong number has to stop the test.
    ASSERT_EQ(items.size(), 2u);
    // The keys' trailing blanks are part of them.
    EXPECT_EQ(items[0], (nlohmann::json{{"stageNo", 1}, {"itemCode", 5}, {"countAfter ", 1}, {"countBefore  ", 2}}));
    EXPECT_EQ(items[1]["itemCode"], 6);

    game->InitForNewGame();
    // Nothing is left, yet the shield is equipped for this run: the count drops when the item is
    // taken, not when it is spent.
    EXPECT_EQ(Count(SkydriftItem::shield), 0);
    EXPECT_TRUE(game->shieldEquiped);
    // The last one used, the equipped flag goes with it: the third run flies without.
    game->InitForNewGame();
    EXPECT_FALSE(game->shieldEquiped);
    EXPECT_FALSE(game->magnetEquiped);
    // Two runs logged a shield and a magnet each; the third took nothing and added no entry.
    EXPECT_EQ(ItemLogs().size(), 4u);
}

TEST_F(RunBookingTest, WithoutTheEquippedFlagOrWithNoneHeldNoItemIsTaken) {
    Start([](nlohmann::json& record) {
        // The two items cover the two reasons: the magnet is flagged but all of them are removed,
        // while the shields are held without the flag.
        record["Episode1"]["EquippedItemMagnet"] = true;
        auto& inventory = record["Episode1"]["itemInventory"];
        for (auto it = inventory.begin(); it != inventory.end();)
            it = (*it)["Item"]["code"] == 6 ? inventory.erase(it) : it + 1;
    });
    EXPECT_FALSE(CGameManager::Instance()->shieldEquiped);
    EXPECT_FALSE(CGameManager::Instance()->magnetEquiped);
    // An untouched count shows that the shields were not used up although they are held.
    EXPECT_EQ(Count(SkydriftItem::shield), 2);
    EXPECT_TRUE(ItemLogs().empty());
}

TEST_F(RunBookingTest, AClearBooksTheStagesCoinsAndExpAndKeepsTheBestCounts) {
    Start([](nlohmann::json& record) {
        // One best count lies above the run's result and one below it: 20 coins stay against 12,
        // and 1 flower gives way to 3.
        record["Episode1"]["skydriftStage"][0]["hightscoreCoins"] = 20;
        record["Episode1"]["skydriftStage"][0]["hightscoreFlower"] = 1;
    });
    CDataManager* data = CDataManager::Instance();
    const auto& row = RootManager::Tables()->SkydriftStage->front();
    std::int64_t coins = data->Coins(), exp = data->ConfidencePoints();
    CScoreManager* score = CScoreManager::Instance();
    score->TempCoins = 12;
    score->AddMindFlowers(3);
    data->AddMinimumOnClear();
    const auto& entry = RootManager::Episode1()->skydriftStage->front();
    EXPECT_EQ(entry.hightscoreCoins, 20);
    EXPECT_EQ(entry.hightscoreFlower, 3);
    // Only the stage's own coins are booked by this call; the run's 12 count for the best score
    // alone. The flowers do go in, as 3 exp on top of the stage's.
    EXPECT_EQ(data->Coins(), coins + row.ClearCoins);
    EXPECT_EQ(data->ConfidencePoints(), exp + row.ClearExp + 3);
    EXPECT_EQ(GameSetting::UserAction, "AddMinimumOnClear() Stage ClearCoins " + std::to_string(row.ClearCoins));

    // Setting the coins to what the player holds books a free-coin change of 0.
    logs.clear();
    data->SetCoins(data->Coins());
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back()["action"], "AddFreeCoins");
    EXPECT_EQ(logs.back()["value"], 0);

    // A new game starts the run's counters afresh, all but the treasure boxes the result takes.
    score->AddTreasureBoxes(2);
    // The boxes have to outlast this call, since the result popup reads them and empties the
    // counter itself.
    CGameManager::Instance()->InitForNewGame();
    EXPECT_EQ(score->TempCoins, 0);
    EXPECT_EQ(score->TempMindFlowers, 0);
    EXPECT_EQ(score->TempTreasureBoxes, 2);
}

// Without the root manager the built-in player values are booked.
TEST(BuiltInBookingTest, AClearBooksIntoTheBuiltInValues) {
    // No record is installed here, in contrast to the fixture above.
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    CDataManager* data = CDataManager::Instance();
    std::int64_t coins = data->Coins(), exp = data->ConfidencePoints();
    CScoreManager::Instance()->AddMindFlowers(4);
    data->AddMinimumOnClear();
    // The built-in values get no stage reward: the coins stay as they are and the exp grows by the
    // 4 flowers alone.
    EXPECT_EQ(data->Coins(), coins);
    EXPECT_EQ(data->ConfidencePoints(), exp + 4);
    // Booking does not empty the flower counter, so a second call adds the same 4 again and makes
    // 8.
    data->AddConfidencePoints();
    EXPECT_EQ(data->ConfidencePoints(), exp + 8);
}

} // namespace
