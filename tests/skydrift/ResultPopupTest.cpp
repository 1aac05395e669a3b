/*
 * Plays runs of the flight scene to their end and checks what the result popup books on the
 * player's record, shows and offers. A test calls Start with its changes to the game data and
 * record, sets the run's counters, then calls End, which waits for game play, forces the result
 * and runs the popup's sequence; Retry leads into the next run. Cases with ads wait for the ad
 * service before the run ends and close the card themselves. The record is read live, so amounts
 * are compared with values taken before the end.
 */
#include "FlightScene.h"

#include "game/skydrift/CResultPopup.h"
#include "game/skydrift/CScoreManager.h"
#include "game/skydrift/RootManager.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Util.h"
#include "game/data/ItemCommonInventoryType.h"
#include "game/data/user_Episode1.h"
#include "game/ui/GNB.h"
#include "game/ui/Toast.h"

#include "engine/ads/AdCard.h"
#include "engine/ads/AdService.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <functional>
#include <numeric>

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;
using nlohmann::json;

// The popup as a signed-in player meets it at the end of a run of the flight scene, with the game data
// of content/gamedata (changed where a case needs it) and a record past the tutorial.
class ResultPopupTest : public ::testing::Test {
protected:
    // Each test calls this itself, since the data must be in place before the scene loads. The
    // change runs after the defaults below and can override them. It may be called again within a
    // test, which installs fresh data and loads the scene anew.
    void Start(const std::function<void(json& gameData, json& record)>& change = {}) {
        json data = FlightScene::GameData();
        // No stage-end ad unless a case asks for one, and no chance draw unless it sets one.
        Variables(data)["Ep1Stage_AdFrequency"] = 100;
        Variables(data)["Reward_CollectionProb"] = 0;
        json record = FlightScene::NewPlayer(data);
        if (change) change(data, record);
        FlightScene::Install(data, record);
        ASSERT_TRUE(m_scene.Load());
        m_scene.Engine().Frame();
        popup = CResultPopup::Instance();
        ASSERT_NE(popup, nullptr);
    }
    // The hook is static and outlives the test, so a replaced draw is taken out again here.
    void TearDown() override { Ctrl_UserData::RandomRange = nullptr; }

    static json& Variables(json& data) { return data["Config_Common"]["Variables"]; }
    static user_Episode1& Record() { return *RootManager::Episode1(); }
    // Searches by stage number, not by position. A missing stage throws, which fails the test, as
    // there is no entry to return a reference to.
    static user_SkydriftStageInfo& Stage(std::int64_t no) {
        for (auto& entry : *Record().skydriftStage)
            if (entry.no == no) return entry;
        throw std::runtime_error("no stage record");
    }
    // Adds up the counts and not the entries, since several items of one kind share an entry.
    static std::int64_t Collected() {
        std::int64_t total = 0;
        for (const auto& entry : *Record().itemInventory)
            if (entry.Item.code == static_cast<std::int64_t>(ItemCommonInventoryType::collection)) total += entry.Count;
        return total;
    }

    // Ends the run once it is under way, as the pipeline does, and lets the popup's sequence play out,
    // closing the bar's reward display when it opens.
    void End(bool cleared) {
        // A failed assertion here leaves only End; the calling test goes on.
        ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY, 10));
        CGamePipeLineManager::Instance().SetState(cleared ? State::SUCCESS : State::FAILED);
        // A fixed 480 frames are run whatever the result, so the sequence has played out when End
        // returns.
        for (int frame = 0; frame < 60 * 8; ++frame) {
            m_scene.Engine().Frame();
            GNB* bar = GNB::instance();
            // Looked at after every frame, because the display opens somewhere within the sequence
            // and has to be closed for it to go on.
            if (bar && bar->RewardCollect.stRoot && bar->RewardCollect.stRoot->ActiveSelf() && bar->RewardCollect.stPivotReward->ActiveSelf())
                bar->RewardCollect.stRoot->SetActive(false);
        }
    }
    // Only starts the new run; the following End waits until it reaches game play.
    void Retry() {
        popup->OnRetryBtnClicked();
        m_scene.Engine().Frame();
    }
    // A reference that is not set counts as inactive, and so does an object whose parent is
    // hidden.
    static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }

    // Waits for the ad service, then shows nothing but lets the test close the card once it can be.
    void WaitForAds() {
        // Readiness of the energy reward stands for the whole service here, whichever ad the test
        // goes on to use.
        ASSERT_TRUE(m_scene.Engine().RunUntil([] { return MainManager::instance()->Ads->IsContentReady(AdInfo::energy_reward); }, 60 * 5));
    }
    void CloseAd() {
        engine::AdCard* card = MainManager::instance()->Ads->service->card;
        ASSERT_TRUE(card->GetGameObject()->ActiveSelf());
        // The card can't be closed at once, so time passes before its button is pressed; the half
        // second after it lets the outcome reach the popup.
        m_scene.RunSeconds(6);
        card->stClose->GetComponent<engine::Button>()->Press();
        m_scene.RunSeconds(0.5f);
    }

    FlightScene m_scene;
    CResultPopup* popup = nullptr;
};

TEST_F(ResultPopupTest, TreasureBoxesAndTheChanceDrawBringAtMostSixCollectionItemsAndTheBoxCounterIsEmptied) {
    struct Case {
        std::int32_t boxes;
        float chance;
        std::int64_t items;
    };
    // Each box brings one item and a won draw one more, up to six: 9 boxes give 6, no box with a
    // sure draw gives 1, 2 boxes with it give 3, and neither gives 0.
    for (const Case& c : {Case{9, 0, 6}, Case{0, 1, 1}, Case{2, 1, 3}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.boxes << " boxes, chance " << c.chance);
        Start([&](json& data, json&) { Variables(data)["Reward_CollectionProb"] = c.chance; });
        Ctrl_UserData::RandomRange = [](float low, float high) { return low + 0.5f * (high - low); };
        // Set after Start, which loads a new scene for every case.
        CScoreManager::Instance()->TempTreasureBoxes = c.boxes;
        // The record carries over what it held before, so only the difference is compared.
        const std::int64_t before = Collected();
        End(true);
        EXPECT_EQ(Collected() - before, c.items);
        EXPECT_EQ(CScoreManager::Instance()->TempTreasureBoxes, 0);
        EXPECT_TRUE(Active(popup->stNextStage));
    }
}

TEST_F(ResultPopupTest, ACollectionItemAddsToItsHeldEntryOrBecomesANewOne) {
    Start([](json&, json& record) {
        record["Episode1"]["itemInventory"].push_back({{"Item", {{"code", 7}, {"subCode", "Ep01_Col0_Feather"}}}, {"Count", 2}});
    });
    Ctrl_UserData::RandomRange = [](float low, float) { return low; };  // the row's first item: the feather
    // Both draws take the same first item, so the id is listed twice and the held count goes from
    // 2 to 4.
    EXPECT_EQ(CResultPopup::DrawCollectionItems(2), (std::vector<std::string>{"Ep01_Col0_Feather", "Ep01_Col0_Feather"}));
    Ctrl_UserData::RandomRange = [](float, float high) { return high; };  // its last: the pebble
    CResultPopup::DrawCollectionItems(1);
    const auto& inventory = *Record().itemInventory;
    auto count = [&](const std::string& id) {
        std::int64_t n = 0;
        for (const auto& e : inventory)
            if (e.Item.subCode == id) n += e.Count;
        return n;
    };
    EXPECT_EQ(count("Ep01_Col0_Feather"), 4);
    EXPECT_EQ(count("Ep01_Col0_Pebble"), 1);
    // An area beyond the requirement rows draws nothing.
    Record().lastArea = 9;
    EXPECT_TRUE(CResultPopup::DrawCollectionItems(3).empty());
}

TEST_F(ResultPopupTest, EachResultCountsOnTheStageAndOnTheTotalsAndTheLastReachedStageDoesNotAdvance) {
    Start();
    const std::int32_t last = RootManager::UserData()->LimitedSkydriftStage();
    // Clearing stage 1 has to be able to lead on to stage 2, which takes a limit above 1.
    ASSERT_GT(last, 1);
    End(false);
    Retry();
    End(false);
    EXPECT_EQ(Stage(1).failureCount, 2);
    EXPECT_EQ(Record().Ep1_InGame_AllFailureCount, 2);
    EXPECT_EQ(CDataManager::CurStage(), 1) << "a failure stays on its stage";

    Retry();
    End(true);
    EXPECT_EQ(Stage(1).successCount, 1);
    EXPECT_EQ(CDataManager::CurStage(), 2);
    EXPECT_TRUE(Stage(2).unlocked);

    // Jumps straight to the last stage the player may reach; it is then cleared twice and must
    // stay the current one.
    CDataManager::SetCurStage(last);
    for (int run = 0; run < 2; ++run) {
        Retry();
        End(true);
    }
    EXPECT_EQ(Stage(last).successCount, 2);
    // One clear of stage 1 and two of the last stage.
    EXPECT_EQ(Record().Ep1_InGame_AllSuccessCount, 3);
    EXPECT_EQ(CDataManager::CurStage(), last);
    // Stage throws for an unknown number, so the record must hold an entry beyond the limit, and
    // that entry must stay locked.
    EXPECT_FALSE(Stage(last + 1).unlocked);
}

TEST_F(ResultPopupTest, AClearThatCrossesALevelOffersTheNewChapterInPlaceOfTheNextStage) {
    // Level 3 runs from 100 to 180 exp; stage 1's clear brings 20.
    Start([](json&, json& record) {
        // 170 and the clear's 20 make 190, which is past 180 and so lifts the player to level 4.
        record["Episode1"]["currExp"] = 170;
        record["Episode1"]["currLev"] = 3;
    });
    End(true);
    EXPECT_EQ(Record().currLev.Get(), 4);
    EXPECT_TRUE(Active(popup->stStoryOpen));
    EXPECT_FALSE(Active(popup->stNextStage));
    EXPECT_FALSE(Active(popup->stTempBtns));
    EXPECT_EQ(popup->tmp_Unlocked->text, "Scene 4\nUnlocked!");
    EXPECT_EQ(popup->tmp_prevStoryLv->text, "S #3");
    EXPECT_EQ(popup->tmp_nextStoryLv->text, "S #4");

    popup->OnBtn_StoryOpen();
    // The story's id comes from the new level, padded to three digits: 4 gives EP01004, as 12
    // gives EP01012 below.
    EXPECT_EQ(MainManager::instance()->Scene->LastRequest(), "EP01004");
    EXPECT_EQ(engine::SettingsStore::Device().GetString("ppStoryBefore"), "ep1Game");
    const auto& stories = *Record().openStory;
    // Exactly one opened entry is expected, so a chapter must not be entered twice.
    EXPECT_EQ(std::count_if(stories.begin(), stories.end(), [](const auto& s) { return s.id == "EP01004" && s.opened; }), 1);
    EXPECT_EQ(CResultPopup::StoryId(12), "EP01012");
}

TEST_F(ResultPopupTest, AClearWithinTheLevelShowsTheCountsAndTheNextStage) {
    Start([](json&, json& record) { record["Episode1"]["currExp"] = 10; });
    // The counters belong to the run under way and must be set before End, which books them.
    CScoreManager::Instance()->TempCoins = 7;
    CScoreManager::Instance()->TempMindFlowers = 3;
    const std::int64_t coins = RootManager::UserData()->GetUserCoins();
    End(true);
    // The clear brings 20 coins and the run 7. The exp works the same way: 10 held, 20 for the
    // clear and 3 flowers make 33, which stays below the 40 where level 1 ends.
    EXPECT_EQ(RootManager::UserData()->GetUserCoins(), coins + 20 + 7);
    EXPECT_EQ(Record().currExp.Get(), 10 + 20 + 3);
    EXPECT_EQ(popup->m_StarText->text, Util::GetKMBT(coins + 27));
    // The flower text shows what this run gained, 20 + 3, while the coin text shows the player's
    // new total.
    EXPECT_EQ(popup->m_DiamondText->text, "23");
    EXPECT_TRUE(Active(popup->stNextStage));
    EXPECT_FALSE(Active(popup->stStoryOpen));
    // The bar ends where the exp stands within level 1 (0 to 40).
    EXPECT_FLOAT_EQ(popup->m_SuccessSlider->Value(), 33);
    EXPECT_FLOAT_EQ(popup->m_SuccessSlider->maxValue, 40);
}

TEST_F(ResultPopupTest, AFailureBooksTheRunsCoinsAndFlowers) {
    Start([](json&, json& record) { record["Episode1"]["currExp"] = 10; });
    CScoreManager::Instance()->TempCoins = 12;
    CScoreManager::Instance()->TempMindFlowers = 4;
    const std::int64_t coins = RootManager::UserData()->GetUserCoins();
    End(false);
    EXPECT_TRUE(popup->IsShown());
    // Anchor 1 holds the failure view and anchor 0 the view of a clear.
    EXPECT_TRUE(Active(popup->m_ResultAnchor[1]));
    EXPECT_FALSE(Active(popup->m_ResultAnchor[0]));
    // A failure gets no clear bonus: just the run's 12 coins, and 10 + 4 exp.
    EXPECT_EQ(RootManager::UserData()->GetUserCoins(), coins + 12);
    EXPECT_EQ(Record().currExp.Get(), 14);
    EXPECT_EQ(popup->m_StarText->text, Util::GetKMBT(coins + 12));
    EXPECT_EQ(popup->m_DiamondText->text, "4");
}

TEST_F(ResultPopupTest, TheDoubleGoldAdGrantsTheMultipliedRunCoinsOnTopOfThoseCredited) {
    Start();
    // The ad has to be ready before the run ends, because the popup decides about its offer during
    // the result.
    WaitForAds();
    CScoreManager::Instance()->TempCoins = 150;
    const std::int64_t coins = RootManager::UserData()->GetUserCoins();
    End(true);
    ASSERT_TRUE(Active(popup->stAdsReward));
    EXPECT_EQ(popup->tm_AdsReward->text, "Watch and Collect X2 Gold!");
    // The run's coins are credited before the ad is watched, so leaving the offer alone costs
    // nothing.
    EXPECT_EQ(RootManager::UserData()->GetUserCoins(), coins + 20 + 150);
    popup->OnBtn_RewardGoldX2();
    EXPECT_FALSE(Active(popup->stAdsReward));
    CloseAd();
    // The ad pays 150 x 2 = 300 in addition, so the run's coins count three times in the end.
    EXPECT_EQ(RootManager::UserData()->GetUserCoins(), coins + 20 + 150 + 300);
    EXPECT_EQ(Toast::instance()->tmp_Message->text, "Ad Reward : Gold 300");
}

TEST_F(ResultPopupTest, TheSkipOfferComesFromTheThirdFailureAndSkipsToTheNextStage) {
    Start();
    WaitForAds();
    for (int failure = 1; failure <= 3; ++failure) {
        End(false);
        EXPECT_EQ(Active(popup->rewardSkipStageBtn), failure >= 3) << "failure " << failure;
        // After the third failure the popup stays open, since the skip is taken from it.
        if (failure < 3) Retry();
    }
    popup->OnBtn_RewardSkipStage();
    CloseAd();
    // The skip reuses the failure view: it changes the title and swaps the retry button for the
    // next button.
    EXPECT_EQ(popup->failedTitleTxt->text, "SKIPPED");
    EXPECT_FALSE(Active(popup->retryBtn));
    EXPECT_TRUE(Active(popup->nextBtn));
    EXPECT_EQ(CDataManager::CurStage(), 2);
    EXPECT_TRUE(Stage(2).unlocked);

    popup->OnNextBtnClicked();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(FlightScene::State(), State::FADEIN);
    // Title and buttons are put back on leaving, or the next failure would still read as skipped
    // and offer no retry.
    EXPECT_EQ(popup->failedTitleTxt->text, "FAILED...");
    EXPECT_TRUE(popup->retryBtn->ActiveSelf());
    EXPECT_FALSE(popup->nextBtn->ActiveSelf());
}

TEST_F(ResultPopupTest, EveryThirdStageEndShowsTheStageEndAdAndTheResultWaitsForIt) {
    Start([](json& data, json&) { Variables(data)["Ep1Stage_AdFrequency"] = 3; });
    WaitForAds();
    End(false);
    Retry();
    End(false);
    // The counter on the record goes up with each stage end; the third reaches the frequency of 3,
    // sets it back to 0 and shows the ad.
    EXPECT_EQ(Record().Ep1Stage_AdFrequency, 2);
    Retry();
    ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY, 10));
    // The run is ended by hand here, because End would run on for 480 frames and the popup has to
    // be looked at while the ad is open.
    CGamePipeLineManager::Instance().SetState(State::FAILED);
    m_scene.RunSeconds(1.5f);
    EXPECT_EQ(Record().Ep1Stage_AdFrequency, 0);
    EXPECT_FALSE(popup->IsShown()) << "the result waits for the ad";
    CloseAd();
    EXPECT_TRUE(popup->IsShown());
}

TEST_F(ResultPopupTest, RetryWithoutEnergyAsksForItAndKeepsThePopup) {
    // Too little energy for another run, so the retry is refused.
    Start([](json&, json& record) { record["currEnergy"] = 2; });
    End(false);
    bool asked = false;
    // The subscription is held in a variable so that it is still in place when the button is
    // pressed.
    auto missing = Ctrl_UserData::OnEnergyMissing.Subscribe([&] { asked = true; });
    popup->OnRetryBtnClicked();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(popup->IsShown());
    // The pipeline must not leave the failed state when the retry is refused.
    EXPECT_EQ(FlightScene::State(), State::FAILED);
}

TEST_F(ResultPopupTest, AutoEquipTurnsOnTheItemsThePlayerHolds) {
    Start([](json&, json& record) {
        auto& inventory = record["Episode1"]["itemInventory"];
        // Takes the magnets, item code 6, out of the inventory and leaves the shields; erase
        // returns the next position, so the loop steps on only when nothing was removed.
        for (auto it = inventory.begin(); it != inventory.end();)
            it = (*it)["Item"]["code"] == 6 ? inventory.erase(it) : it + 1;
    });
    popup->autoEquip = true;
    popup->AutoEquipItemsCheck();
    EXPECT_TRUE(Record().EquippedItemShield);
    EXPECT_FALSE(Record().EquippedItemMagnet);
}

} // namespace
