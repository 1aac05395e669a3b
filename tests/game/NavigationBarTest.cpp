// The navigation bar from the managers file: its modes, the message boxes and the back button on the
// real engine; the refills, counters and shop host against a live embedded backend. The bar follows the
// record manager through its events: the managers file wires nothing between them by hand.
#include "game/app/Ctrl_Ads.h"
#include "game/app/GameSetting.h"
#include "game/app/Names.h"
#include "game/app/Util.h"
#include "game/episode/CollectItemIcons.h"
#include "game/episode/ShopBoard.h"
#include "game/ui/Toast.h"
#include "GameManagers.h"
#include "LiveManagersTest.h"

#include "engine/ads/AdCard.h"
#include "engine/ads/AdService.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/novel/NovelEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the navigation bar through button presses, direct calls and record events, then checks
// its labels, its boxes, the time scale and the scene controller's last request. Small readers
// that accept a missing object, together with Press, serve two fixtures. The first loads the
// managers into a bare engine; the second signs in, stores a prepared record on an embedded
// backend and listens to it before a test begins. The time scale is state that outlives a single
// call, so both fixtures put it back to 1 when a test ends, even one that stops while paused.
bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text : "<none>"; }

engine::Button* ButtonOf(engine::GameObject* object) { return object ? object->GetComponent<engine::Button>() : nullptr; }

// Presses a button of the bar's content as a tap would (nothing happens unless it is interactable).
void Press(engine::GameObject* object) {
    auto* button = ButtonOf(object);
    // A fatal assertion in a helper returns from the helper alone: the null button is not
    // dereferenced, the failure is recorded, and the calling test goes on with its next line.
    ASSERT_NE(button, nullptr);
    button->Press();
}
void Press(const engine::Ref<engine::GameObject>& object) { Press(object.Get()); }
// A null reference travels on as nullptr and ends in the assertion of the first overload instead
// of a crash here.
void Press(const engine::Ref<engine::Button>& button) { Press(button ? button->GetGameObject() : nullptr); }

// A missing button counts as not interactable, the same answer as for one that is switched off.
bool Interactable(const engine::Ref<engine::Button>& button) { return button && button->interactable; }

// Runs the bar without a backend: no one signs in, so a test that needs a record hands it to the
// user manager itself. Frames are stepped by hand, which makes waiting a matter of counting them.
class NavigationBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene exists before the managers are loaded. If the bar is missing, the fatal
        // assertion in SetUp keeps gtest from running the test body, so the tests can use gnb
        // without checking it.
        engine.Scenes().CreateScene("First");
        managers = GameManagers::Load();
        ASSERT_NE(managers.gnb, nullptr);
        gnb = managers.gnb;
    }
    // The scale is set through a static call and not on this fixture's engine, so a test that ends
    // paused must not leave it for the next one.
    void TearDown() override { engine::Time::SetTimeScale(1); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame();
    }

    bool CanvasShown() const { return gnb->canvas->Enabled(); }
    MessageBoxInfo& box() { return gnb->messageBox; }

    // Declared first and therefore destroyed last: the managers are let go while the engine still
    // exists.
    engine::Engine engine;
    GameManagers managers;
    GNB* gnb = nullptr;
};

TEST_F(NavigationBarTest, TheBarStartsHiddenAndEachModeShowsItsGroups) {
    EXPECT_FALSE(CanvasShown());
    struct Row {
        UI mode;
        bool back, energy, coins, silver;
    };
    // In these rows the back button belongs to the flight game alone, and silver to the town
    // alone. Energy and coins show in both MAIN and TOWN. The order matters too: groups switched
    // on by TOWN must be gone again in NOVEL, the very next row.
    const Row rows[] = {
        {UI::MAIN, false, true, true, false},          {UI::TOWN, false, true, true, true},
        {UI::NOVEL, false, false, false, false},       {UI::EPISODE1_GAME, true, false, false, false},
        {UI::GAME_RESULT, false, false, false, false}, {UI::Login, false, false, false, false},
    };
    for (const auto& row : rows) {
        gnb->SetMode(row.mode);
        SCOPED_TRACE(static_cast<int>(row.mode));
        EXPECT_TRUE(CanvasShown());
        EXPECT_EQ(gnb->CurrentMode(), row.mode);
        EXPECT_EQ(Shown(gnb->Btn_Back), row.back);
        EXPECT_EQ(Shown(gnb->stUserEnergy), row.energy);
        EXPECT_EQ(Shown(gnb->stUserUserCoins), row.coins);
        EXPECT_EQ(Shown(gnb->stUserUserSilver), row.silver);
    }

    // HIDE only hides the canvas: the groups stay as the last mode left them.
    gnb->SetMode(UI::TOWN);
    gnb->SetMode(UI::HIDE);
    EXPECT_FALSE(CanvasShown());
    EXPECT_EQ(gnb->CurrentMode(), UI::HIDE);
    EXPECT_TRUE(gnb->stUserEnergy->ActiveSelf());
    EXPECT_TRUE(gnb->stUserUserSilver->ActiveSelf());
    EXPECT_FALSE(gnb->Btn_Back->ActiveSelf());

    // The navigation label stays empty whatever callers pass.
    gnb->SetNavigationText("Episode1 Tilda - Stage");
    EXPECT_EQ(TextOf(gnb->tmp_SceneNavi), "");
}

TEST_F(NavigationBarTest, TheCountdownShowsOnTheBarAndMissingEnergyOpensTheRefillBox) {
    // The event is raised by hand, so the bar is tested as a listener without any energy
    // regenerating. A text is a running countdown and nullopt means there is none: the bar then
    // clears its own label, while the box keeps the text it last got.
    Ctrl_UserData::OnEnergyCountdown.Raise(std::string("04:59"));
    EXPECT_EQ(gnb->EnergyTimeText(), "04:59");
    EXPECT_EQ(TextOf(gnb->refillEnergy.tmpTime), "+1 in 04:59");
    Ctrl_UserData::OnEnergyCountdown.Raise(std::nullopt);
    EXPECT_EQ(gnb->EnergyTimeText(), "");
    EXPECT_EQ(TextOf(gnb->refillEnergy.tmpTime), "+1 in 04:59") << "a full bar leaves the box's last countdown";

    // Before the ad service has connected no ad is ready: only the coin refill is offered.
    managers.user->SetUserData(nlohmann::json{{"currEnergy", 3}, {"maxEnergy", 10}});
    EXPECT_FALSE(gnb->IsRefillEnergyBoxShown());
    managers.user->MissEnergyMessage();
    EXPECT_TRUE(gnb->IsRefillEnergyBoxShown());
    EXPECT_TRUE(Interactable(gnb->refillEnergy.Button1));
    EXPECT_FALSE(Interactable(gnb->refillEnergy.Button2));
    // The "+n" badges follow their buttons: the coin badge is active beside the usable button, the
    // ad badge is not.
    EXPECT_TRUE(gnb->refillEnergy.tmpBtn1_AddCoins->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(gnb->refillEnergy.tmpBtn2_AddCoins->GetGameObject()->ActiveSelf());
    gnb->OnBtn_CloseRefillEnergy();
    EXPECT_FALSE(gnb->IsRefillEnergyBoxShown());
}

TEST_F(NavigationBarTest, EachMessageBoxVariantShowsItsButtonsAndRunsItsActions) {
    gnb->SetMode(UI::MAIN);
    std::vector<std::string> ran;
    // The text is captured by value because the parameter is gone once note returns, while the
    // list is captured by reference so that the actions write into the one checked at the end.
    auto note = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };

    // The short form takes no buttons or actions and falls back to a single "OK", which does
    // nothing but close the box.
    gnb->ShowMessageBox("", "Plain");
    EXPECT_TRUE(gnb->IsMessageBoxShown());
    EXPECT_FALSE(box().tmpSubject->GetTransform()->Parent()->GetGameObject()->ActiveSelf()) << "no subject, no subject line";
    EXPECT_EQ(TextOf(box().tmpMessage), "Plain");
    EXPECT_TRUE(box().Button1->ActiveSelf());
    EXPECT_FALSE(box().Button2->ActiveSelf());
    EXPECT_FALSE(box().Button_BuyCoins->ActiveSelf());
    EXPECT_EQ(TextOf(box().tmpBtn1), "OK");
    Press(box().Button1);
    EXPECT_FALSE(gnb->IsMessageBoxShown());
    EXPECT_EQ(TextOf(box().tmpBtn1), "") << "closing empties the labels";
    EXPECT_FALSE(box().Button1->ActiveSelf());

    gnb->ShowMessageBox("Notice", "Two", "Yes", note("yes"), "No", note("no"), note("close"));
    EXPECT_TRUE(box().tmpSubject->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(TextOf(box().tmpSubject), "Notice");
    EXPECT_TRUE(box().Button1->ActiveSelf());
    EXPECT_TRUE(box().Button2->ActiveSelf());
    EXPECT_EQ(TextOf(box().tmpBtn2), "No");
    // The second button runs its own action and not the close action, although the box closes as
    // well: "no" is recorded and "close" is not.
    Press(box().Button2);
    EXPECT_FALSE(gnb->IsMessageBoxShown());

    // The price form swaps the first button for the coin button. MessageButton then reports the
    // coin button's label, so a caller sees "1,200" whichever button is in use.
    gnb->ShowMessageBox("Shop", "Buy?", ExtType::coins, "1,200", note("buy"), "Later", note("later"), nullptr);
    EXPECT_FALSE(box().Button1->ActiveSelf());
    EXPECT_TRUE(box().Button_BuyCoins->ActiveSelf());
    EXPECT_TRUE(box().Button2->ActiveSelf());
    EXPECT_EQ(TextOf(box().tmpBtn_BuyCoins), "1,200");
    EXPECT_EQ(gnb->MessageButton(), "1,200");
    Press(box().Button_BuyCoins);

    gnb->ShowMessageBox("", "One", "Go", note("go"), note("one closed"));
    // The back area is the one exit here that runs the close action. It is off again afterwards,
    // so a second tap cannot run the action twice.
    Press(box().BtnBackClose);
    EXPECT_FALSE(gnb->IsMessageBoxShown());
    EXPECT_FALSE(Interactable(box().BtnBackClose));
    // Four boxes, three entries: the plain box had no action, and each of the others ran just the
    // action of the exit taken, in the order of the presses.
    EXPECT_EQ(ran, (std::vector<std::string>{"no", "buy", "one closed"}));
}

TEST_F(NavigationBarTest, ABoxClosedOnceClosesAgainAndABoxOpenedByAnActionStaysOpen) {
    gnb->SetMode(UI::MAIN);
    int closes = 0;
    gnb->ShowMessageBox("", "First", "OK", nullptr, [&] { ++closes; });
    Press(box().BtnBackClose);
    // Closing the first box switched the back area off, so showing the second has to switch it on
    // again. If it did not, the press would do nothing and the count would stop at 1.
    gnb->ShowMessageBox("", "Second", "OK", nullptr, [&] { ++closes; });
    EXPECT_TRUE(Interactable(box().BtnBackClose));
    Press(box().BtnBackClose);
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(gnb->IsMessageBoxShown());

    // Each exit closes its box before the action runs, so the box the action opens is the one left.
    gnb->ShowMessageBox("", "Buy it?", "Yes", [&] { gnb->ShowMessageBox("Thanks", "Bought."); }, nullptr);
    Press(box().Button1);
    EXPECT_TRUE(gnb->IsMessageBoxShown());
    EXPECT_EQ(gnb->MessageText(), "Bought.");
    EXPECT_EQ(TextOf(box().tmpBtn1), "OK");
    // This box is shown while "Bought." is still open and takes its place without a close in
    // between.
    gnb->ShowMessageBox("", "Leave?", "Stay", nullptr, [&] { gnb->ShowMessageBox("", "Sure?"); });
    Press(box().BtnBackClose);
    EXPECT_EQ(gnb->MessageText(), "Sure?");
    EXPECT_TRUE(gnb->IsMessageBoxShown());
}

// One press on Back stops time and asks; a second press, with the question still open, counts as
// "continue". The rest takes the three exits of the box in turn, pausing anew before each, because
// every exit ends the pause.
TEST_F(NavigationBarTest, BackTwiceInTheFlightGamePausesAndResumesWithoutLeaving) {
    gnb->SetMode(UI::EPISODE1_GAME);
    Press(gnb->Btn_Back);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    ASSERT_TRUE(gnb->IsMessageBoxShown());
    EXPECT_EQ(gnb->MessageSubject(), "");
    EXPECT_EQ(gnb->MessageText(), "Quit now and you will lose all energy/items earned on this stage.");
    // The label carries a zero-width space after the word. It can't be seen on screen, but the
    // comparison fails without it.
    EXPECT_EQ(TextOf(box().tmpBtn1), "Continue\u200B");
    EXPECT_EQ(TextOf(box().tmpBtn2), "Quit");

    Press(gnb->Btn_Back);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_FALSE(gnb->IsMessageBoxShown());
    EXPECT_EQ(gnb->CurrentMode(), UI::EPISODE1_GAME);
    EXPECT_FALSE(managers.scene->IsLoading());

    // Each of the box's exits lifts the pause; Quit leaves for the episode home.
    Press(gnb->Btn_Back);
    Press(box().Button1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    Press(gnb->Btn_Back);
    Press(box().BtnBackClose);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_FALSE(managers.scene->IsLoading());
    Press(gnb->Btn_Back);
    Press(box().Button2);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    // The request is made within the press, with no frame run in between, and the bar is already
    // hidden while the home scene loads.
    EXPECT_TRUE(managers.scene->IsLoading());
    EXPECT_EQ(managers.scene->LastRequest(), Names::ADDRESS_EP01_HOME);
    EXPECT_EQ(gnb->CurrentMode(), UI::HIDE);
}

// The scale is 0 as in the test above, but no box of the bar is open. Back must then neither
// resume nor ask nor leave, or it would end a pause that something else is relying on.
TEST_F(NavigationBarTest, BackLeavesAPauseItDidNotMakeAlone) {
    gnb->SetMode(UI::EPISODE1_GAME);
    engine::Time::SetTimeScale(0);  // a tutorial lesson waits
    gnb->OnBtn_LobbyScene();
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_FALSE(gnb->IsMessageBoxShown());
    EXPECT_FALSE(managers.scene->IsLoading());
}

TEST_F(NavigationBarTest, TheBackCallbackRunsOnceInsteadOfLeaving) {
    gnb->SetMode(UI::EPISODE1_GAME);
    engine::Time::SetTimeScale(0.5f);  // a tutorial fade: the press falls through to the callback
    int calls = 0;
    // The callback is good for one press: it is cleared and the back button hidden as it runs.
    // That is why the second press, at normal speed in MAIN, leaves calls at 1 and requests the
    // home scene.
    gnb->Callback_BackBtn = [&] { ++calls; };
    gnb->OnBtn_LobbyScene();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(gnb->Btn_Back->ActiveSelf());
    EXPECT_FALSE(gnb->Callback_BackBtn);
    EXPECT_FALSE(managers.scene->IsLoading());

    engine::Time::SetTimeScale(1);
    gnb->SetMode(UI::MAIN);
    gnb->OnBtn_LobbyScene();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(managers.scene->LastRequest(), Names::ADDRESS_EP01_HOME);
}

// The display has two stages, first the gift and then the row of icons, and runs on real time.
// Both cases set the time scale to 0, so a timer that followed game time would never get past the
// gift.
TEST_F(NavigationBarTest, TheRewardDisplayShowsTheGiftForThreeRealSecondsThenTheFirstSixIcons) {
    auto* icons = engine::GameObject::Create("Icons")->AddComponent<CollectItemIcons>();
    icons->CollectItems = {{"Ep01_Col0_Feather", "Ep01_Col0_Feather"}, {"Ep01_Col0_Ribbon", "Ep01_Col0_Ribbon"},
                           {"Ep01_Col0_Bell", "Ep01_Col0_Bell"},       {"Ep01_Col0_Acorn", "Ep01_Col0_Acorn"},
                           {"Ep01_Col0_Leaf", "Ep01_Col0_Leaf"},     {"Ep01_Col0_Pebble", "Ep01_Col0_Pebble"},
                           {"Ep01_Col1_Ticket", ""}};
    auto& reward = gnb->RewardCollect;
    // The image's parent is what gets switched, so a slot disappears together with whatever
    // surrounds its icon.
    auto slotShown = [&](std::size_t i) { return reward.imgRewardItem[i]->GetTransform()->Parent()->GetGameObject()->ActiveSelf(); };
    ASSERT_EQ(reward.imgRewardItem.size(), 6u);

    struct Case {
        std::vector<std::string> ids;
        std::vector<bool> slots;
        std::vector<std::string> sprites;  // of the shown slots
    };
    // Slots keep the position of their id and are not closed up: "nope" at index 1 and the ticket
    // at index 3 leave gaps, and the leaf stays at index 4. Ribbon and acorn are known icons but
    // come seventh and eighth, so they don't move up into the gaps.
    const Case cases[] = {
        {{}, {false, false, false, false, false, false}, {}},
        // An unknown id and an icon without a sprite leave their slots hidden; ids past six are not looked at.
        {{"Ep01_Col0_Feather", "nope", "Ep01_Col0_Bell", "Ep01_Col1_Ticket", "Ep01_Col0_Leaf", "Ep01_Col0_Pebble", "Ep01_Col0_Ribbon",
          "Ep01_Col0_Acorn"},
         {true, false, true, false, true, true},
         {"Ep01_Col0_Feather", "Ep01_Col0_Bell", "Ep01_Col0_Leaf", "Ep01_Col0_Pebble"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.size());
        gnb->SetMode(UI::GAME_RESULT);
        engine::Time::SetTimeScale(0);  // a paused game does not hold the display up
        gnb->ShowRewardCollect(c.ids);
        engine.Frame();
        EXPECT_TRUE(Shown(reward.stRoot));
        EXPECT_TRUE(Shown(reward.stGift));
        EXPECT_FALSE(Shown(reward.stPivotReward));
        EXPECT_FALSE(Interactable(reward.BtnBackClose));
        Frames(170);  // 2.8 s
        EXPECT_TRUE(Shown(reward.stGift));
        // With the frames before, 186 have run, about 3.1 s at a sixtieth each, just past the
        // three seconds; at 171 frames, about 2.85 s, the gift still had to show.
        Frames(15);
        EXPECT_FALSE(Shown(reward.stGift));
        EXPECT_TRUE(Shown(reward.stPivotReward));
        std::vector<std::string> sprites;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(slotShown(i), c.slots[i]) << "slot " << i;
            if (slotShown(i)) sprites.push_back(reward.imgRewardItem[i]->sprite.Name());
        }
        EXPECT_EQ(sprites, c.sprites);
        // Press has no effect on a button that is off, so the root going away also shows that the
        // back area, off during the gift, was switched on with the icons.
        Press(reward.BtnBackClose);
        EXPECT_FALSE(Shown(reward.stRoot));
        engine::Time::SetTimeScale(1);
    }
}

// gtest builds a new fixture for every test, so the icons object of the test above does not exist
// here. Without it there is nothing to look the id up in, and the display stays closed instead of
// showing empty slots.
TEST_F(NavigationBarTest, WithoutCollectionIconsInTheSceneTheRewardDisplayDoesNothing) {
    gnb->SetMode(UI::GAME_RESULT);
    gnb->ShowRewardCollect({"Ep01_Col0_Feather"});
    engine.Frame();
    EXPECT_FALSE(Shown(gnb->RewardCollect.stRoot));
}

TEST_F(NavigationBarTest, TheStoryEngineIndicatorShowsUntilTheEngineIsReady) {
    gnb->SetMode(UI::MAIN);
    gnb->OnCheckNovelInitialized();
    EXPECT_TRUE(CanvasShown());
    EXPECT_FALSE(gnb->stUserEnergy->ActiveSelf());
    EXPECT_FALSE(gnb->stUserUserCoins->ActiveSelf());
    EXPECT_TRUE(gnb->stNovel->ActiveSelf());

    auto& novel = engine::novel::NovelEngine::Get();
    gnb->StartTask(novel.Initialize());
    // At most 600 frames, about ten seconds at a sixtieth each, and the loop ends in the frame
    // that makes the engine ready. The indicator must be off by then, as no further frame is run
    // before the check.
    for (int i = 0; i < 600 && !novel.IsInitialized(); ++i) engine.Frame();
    ASSERT_TRUE(novel.IsInitialized());
    EXPECT_FALSE(gnb->stNovel->ActiveSelf());

    // Asked again once the engine is ready, there is nothing to wait for.
    gnb->OnCheckNovelInitialized();
    EXPECT_FALSE(gnb->stNovel->ActiveSelf());
}

// ---- against the backend: the record, the refills and the shop host

class NavigationBarLiveTest : public LiveManagersTest {
protected:
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        LiveManagersTest::TearDown();
    }

    // Energy `energy` of `cap` with its regeneration scheduled on the server clock, and `coins` coins;
    // game data as the content has it, but with the given coin price of a point and ad reward.
    void StartWith(std::int64_t energy, std::int64_t cap, std::int64_t coins, std::int64_t coinsPerPoint, std::int64_t perAd) {
        SignInAnonymously();
        LoadGameData();
        auto data = std::make_shared<GameDataInfo>(*main->GameData);
        data->Config_Common->Variables->Energy_ExchangeCoins = coinsPerPoint;
        data->Config_Common->Variables->Energy_RewardAds = perAd;
        main->GameData = data;
        secondsPerPoint = data->Config_Common->Variables->Sec_RechargeEnergy;
        // Silver is the same 12500 in every test. The full-charge time is added below when points
        // are missing; a full record goes out without that key.
        nlohmann::json record = {{"currEnergy", energy}, {"maxEnergy", cap}, {"hasCoins", coins}, {"hasSilver", 12500},
                                 {"currEpisode", 1}, {"Episode1", {{"lastGameNo", 1}}}};
        // Half an interval more than the missing points, so that the energy still reads `energy` when
        // the clock has moved on by the time the record arrives (a point counts as soon as less than a
        // whole interval of it is left).
        if (energy < cap)
            record["fullchargeEnergy"] = Util::GetTimestamp(
                main->ServerTime + std::chrono::seconds((cap - energy) * secondsPerPoint + secondsPerPoint / 2), true);
        // The record is stored before the listening starts. At 3 of 10 its full charge lies seven
        // and a half intervals ahead, so the energy reads 3 until half an interval has passed.
        ops.Set(RecordPath(), record);
        ListenToRecord();
        gnb->SetMode(UI::TOWN);
    }

    std::int64_t secondsPerPoint = 0;
};

TEST_F(NavigationBarLiveTest, TheCountersFollowTheRecord) {
    StartWith(3, 10, 1234567, 50, 5);
    EXPECT_EQ(TextOf(gnb->tmp_UserEnergy), "3 / 10");
    EXPECT_EQ(TextOf(gnb->tmp_UserCoins), Util::GetKMBT(1234567));
    EXPECT_EQ(TextOf(gnb->tmp_UserSilver), Util::GetKMBT(12500));
    EXPECT_EQ(TextOf(gnb->tmp_UserID), uid);
    EXPECT_TRUE(gnb->stBtn_SocialLogin->ActiveSelf()) << "an anonymous player is offered the link";
    EXPECT_EQ(gnb->toggle_BGM->IsOn(), GameSetting::LoadMusicState());

    // A switch turned elsewhere shows on the bar; the bar's toggle stores its own.
    GameSetting::SaveSFXState(false);
    EXPECT_FALSE(gnb->toggle_SFX->IsOn());
    gnb->toggle_SFX->SetIsOn(true);
    EXPECT_TRUE(GameSetting::LoadSFXState());
}

TEST_F(NavigationBarLiveTest, SigningOutAsAGuestAsksFirstAndCancelKeepsTheAccount) {
    StartWith(3, 10, 100, 50, 5);
    gnb->OnBtn_SignOut();
    ASSERT_TRUE(gnb->IsMessageBoxShown());
    EXPECT_EQ(gnb->MessageText(), "You are playing as a guest. Signing out loses your progress for good unless you link an account first.");
    // The second button is the way out that changes nothing: the box closes and the player is
    // still signed in.
    Press(gnb->messageBox.Button2);
    EXPECT_FALSE(gnb->IsMessageBoxShown());
    EXPECT_TRUE(firebase->IsLogged());
}

// The price is the missing points times the price of a point: 10 - 3 = 7, 7 * 50 = 350, so 1000
// coins become 650. The record in memory reads 10 right after the press, before the backend has
// stored anything.
TEST_F(NavigationBarLiveTest, ACoinRefillAtThreeOfTenCostsTheMissingPointsAndEmptiesTheFullCharge) {
    StartWith(3, 10, 1000, 50, 5);
    gnb->OnBtn_EnergyCharge();
    ASSERT_TRUE(gnb->IsRefillEnergyBoxShown());
    EXPECT_EQ(TextOf(gnb->refillEnergy.tmpBtn1), "350");
    EXPECT_EQ(TextOf(gnb->refillEnergy.tmpBtn1_AddCoins), "+7");
    EXPECT_EQ(TextOf(gnb->refillEnergy.tmpCount), "3 / 10");
    EXPECT_TRUE(Interactable(gnb->refillEnergy.Button1));

    Press(gnb->refillEnergy.Button1);
    EXPECT_FALSE(gnb->IsRefillEnergyBoxShown());
    EXPECT_EQ(GameSetting::UserAction, "OnBtn_RefillEnergy_Coins");
    EXPECT_EQ(user->Data->currEnergy.Get(), 10);
    EXPECT_EQ(TextOf(gnb->tmp_UserEnergy), "10 / 10");
    EXPECT_EQ(TextOf(Toast::instance()->tmp_Message), "Energy fully recharged");
    EXPECT_TRUE(WaitForStored([](const nlohmann::json& stored) {
        // The fallback "?" is not empty, so a record without the key does not pass: the
        // full-charge time must be stored, and blank.
        return stored.value("currEnergy", 0) == 10 && stored.value("hasCoins", 0) == 650 && stored.value("fullchargeEnergy", "?").empty();
    }));
}

TEST_F(NavigationBarLiveTest, NotEnoughCoinsOpensTheCoinsPageAndSpendsNothing) {
    // One coin short of the 350 that seven points cost, which puts the test right at the limit.
    StartWith(3, 10, 349, 50, 5);
    // A board set by hand under the shop's root gives the host one to open without loading it from
    // the catalogue.
    auto* board = engine::GameObject::Create("Board")->AddComponent<ShopBoard>();
    board->GetTransform()->SetParent(gnb->Shop.stRoot->GetTransform());
    gnb->Shop.board = board;
    gnb->ShowRefillEnergyBox();
    Press(gnb->refillEnergy.Button1);
    EXPECT_TRUE(gnb->IsOpenedShop());
    EXPECT_FALSE(gnb->IsRefillEnergyBoxShown());
    EXPECT_EQ(user->GetUserCoins(), 349);
    EXPECT_EQ(user->Data->currEnergy.Get(), 3);

    // While the shop is open the energy button leaves the refill box shut.
    gnb->OnBtn_EnergyCharge();
    EXPECT_FALSE(gnb->IsRefillEnergyBoxShown());
    board->Close();
    EXPECT_FALSE(gnb->IsOpenedShop());
}

TEST_F(NavigationBarLiveTest, WithFullEnergyBothRefillsAreOffAndEnergyAboveTheCapCostsNothing) {
    StartWith(10, 10, 1000, 50, 5);
    // The value is written straight into the record in memory, past the delivery that would
    // announce it, so the event is raised by hand for the bar to follow.
    user->Data->currEnergy = 14;  // granted above the cap
    Ctrl_UserData::OnUserDataChanged.Raise();
    gnb->ShowRefillEnergyBox();
    EXPECT_FALSE(Interactable(gnb->refillEnergy.Button1));
    EXPECT_FALSE(Interactable(gnb->refillEnergy.Button2));
    EXPECT_FALSE(gnb->refillEnergy.tmpBtn1_AddCoins->GetGameObject()->ActiveSelf());
    EXPECT_EQ(gnb->EnergyTimeText(), "");
    EXPECT_EQ(TextOf(gnb->refillEnergy.tmpTime), "");
    EXPECT_EQ(TextOf(gnb->refillEnergy.tmpBtn1), "0");
    // Called directly, because a press on a switched-off button does nothing. At 14 of 10 the
    // missing points come to -4; taken as they are they would price the refill at -200 and hand
    // out coins, so the label reads "0" and the coins stay at 1000.
    gnb->OnBtn_RefillEnergy_Coins();
    EXPECT_EQ(user->GetUserCoins(), 1000);
}

TEST_F(NavigationBarLiveTest, AnAdRefillAtNineOfTenEndsFullWithTheFullChargeAtTheServerTime) {
    StartWith(9, 10, 1000, 50, 5);
    auto* ads = main->Ads.Get();
    ASSERT_NE(ads, nullptr);
    // An ad takes time to become ready and the ad refill is not offered before that, so the box is
    // opened after the wait.
    ASSERT_TRUE(WaitFor([&] { return ads->IsContentReady(AdInfo::energy_reward); }));
    gnb->ShowRefillEnergyBox();
    EXPECT_TRUE(Interactable(gnb->refillEnergy.Button2));
    EXPECT_TRUE(gnb->refillEnergy.tmpBtn2_AddCoins->GetGameObject()->ActiveSelf());
    // The badge names the whole reward, though just one point fits: 9 + 5 would be 14, and the
    // energy ends at the cap of 10.
    EXPECT_EQ(TextOf(gnb->refillEnergy.tmpBtn2_AddCoins), "+5");

    Press(gnb->refillEnergy.Button2);
    EXPECT_FALSE(gnb->IsRefillEnergyBoxShown()) << "hidden at once, without waiting for the ad";
    EXPECT_EQ(GameSetting::UserAction, "OnBtn_RefillEnergy_WatchAd");
    auto* card = ads->service->card.Get();
    ASSERT_TRUE(card->GetGameObject()->ActiveSelf());
    EXPECT_EQ(user->Data->currEnergy.Get(), 9) << "nothing before the ad is closed";
    for (int i = 0; i < 6 * 60; ++i) m_engine->Frame();
    // No frame runs between this press and the checks, so the grant happens within the closing of
    // the ad. The full-charge time is then the server's present time, unlike after a coin refill,
    // which blanks it.
    card->stClose->GetComponent<engine::Button>()->Press();

    EXPECT_EQ(user->Data->currEnergy.Get(), 10);
    EXPECT_EQ(user->Data->fullchargeEnergy, Util::GetTimestamp(main->ServerTime, true));
    EXPECT_EQ(TextOf(Toast::instance()->tmp_Message), "Energy recharged");
    // A copy of the text, because a delivery from the backend replaces the record object while the
    // wait is running.
    const std::string fullCharge = user->Data->fullchargeEnergy;
    EXPECT_TRUE(WaitForStored([&](const nlohmann::json& stored) {
        return stored.value("currEnergy", 0) == 10 && stored.value("fullchargeEnergy", "") == fullCharge;
    }));
}

TEST_F(NavigationBarLiveTest, AnAdThatFailsToShowGrantsNothing) {
    StartWith(4, 10, 1000, 50, 5);
    auto* ads = main->Ads.Get();
    // In this mode the ad still becomes ready and fails when it is shown, so the button is usable
    // and the failure comes after the press. The box was already hidden by the press and does not
    // come back.
    ads->service->SetMode(engine::AdServiceMode::FailShow);
    ASSERT_TRUE(WaitFor([&] { return ads->IsContentReady(AdInfo::energy_reward); }));
    gnb->ShowRefillEnergyBox();
    Press(gnb->refillEnergy.Button2);
    for (int i = 0; i < 60; ++i) m_engine->Frame();
    EXPECT_EQ(user->Data->currEnergy.Get(), 4);
    EXPECT_FALSE(gnb->IsRefillEnergyBoxShown());
}

TEST_F(NavigationBarLiveTest, AShopBoardThatCannotBeLoadedClosesTheHostAgain) {
    // A catalogue whose files are not there.
    engine::AssetCatalog::Settings settings;
    TempFolder cache;
    settings.cacheFolder = cache.Path();
    settings.catalogLocation = backend.CatalogueUrl() + "/missing/catalog.json";
    settings.hashLocation = backend.CatalogueUrl() + "/missing/catalog.hash";
    m_engine->AddSystem<engine::AssetCatalog>(settings);
    gnb->SetMode(UI::MAIN);

    // The second round shows that a failed load leaves nothing behind: the host opens again, shows
    // its loading sign again and closes again, still without a board.
    for (int attempt = 0; attempt < 2; ++attempt) {
        gnb->OnBtn_OpenShop(2);
        EXPECT_TRUE(gnb->IsOpenedShop());
        EXPECT_TRUE(Shown(gnb->Shop.Loading));
        ASSERT_TRUE(WaitFor([&] { return !gnb->IsOpenedShop(); }));
        EXPECT_FALSE(gnb->Shop.Loading->ActiveSelf());
        EXPECT_FALSE(gnb->Shop.board);
    }
}

} // namespace
