// Rewarded ads through the managers file's ad controller and the ad layer, on the virtual clock.
#include "game/app/Ctrl_Ads.h"
#include "GameManagers.h"

#include "engine/ads/AdCard.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Loads the managers file into a fresh engine for each test and follows its wiring from the ad
// controller to the service and on to the card. Nothing is ready at first: tests that need an ad
// run two seconds of frames so the service can connect and load.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine comes first and gets a scene before the managers are loaded into it.
        m_engine.emplace();
        m_engine->Scenes().CreateScene("First");
        auto managers = GameManagers::Load();
        ASSERT_NE(managers.main, nullptr);
        ads = managers.main->Ads;
        ASSERT_NE(ads, nullptr) << "the managers file wires MainManager.Ads";
        service = ads->service;
        ASSERT_NE(service, nullptr);
        card = service->card;
        ASSERT_NE(card, nullptr);
    }

    // Counts 60 frames to a second and drops the fraction: 10.5 seconds are 630 frames.
    void Frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) m_engine->Frame();
    }

    // Walks over the names to cover every placement, which relies on the AdInfo values counting up
    // from 0 in the same order.
    bool AllReady() {
        for (std::size_t i = 0; i < kAdInfoNames.size(); ++i)
            if (!ads->IsContentReady(static_cast<AdInfo>(i))) return false;
        return true;
    }

    // Presses the button component directly, so it works even while the button is hidden. A test
    // uses this to press during the countdown.
    void Close() { card->stClose->GetComponent<engine::Button>()->Press(); }
    bool CardShown() const { return card->GetGameObject()->ActiveSelf(); }

    std::optional<engine::Engine> m_engine;
    Ctrl_Ads* ads = nullptr;
    engine::AdService* service = nullptr;
    engine::AdCard* card = nullptr;
    std::vector<bool> answers;
};

TEST_F(AdsTest, NothingIsReadyBeforeTheServiceConnectsThenEveryPlacementIs) {
    m_engine->Frame();
    EXPECT_FALSE(service->IsConnected());
    for (std::size_t i = 0; i < kAdInfoNames.size(); ++i) EXPECT_FALSE(ads->IsContentReady(static_cast<AdInfo>(i)));
    // This request comes before the service is connected. It is dropped and not queued, so no card
    // appears even after the two seconds below.
    ads->OnShow(AdInfo::energy_reward, [&](bool shown) { answers.push_back(shown); });
    EXPECT_FALSE(CardShown());

    Frames(2);
    EXPECT_TRUE(service->IsConnected());
    EXPECT_TRUE(AllReady());
    // Values outside the list must be answered with false instead of being used as an index.
    EXPECT_FALSE(ads->IsContentReady(static_cast<AdInfo>(11)));
    EXPECT_FALSE(ads->IsContentReady(static_cast<AdInfo>(-1)));
    EXPECT_TRUE(answers.empty()) << "a show that could not start never calls back";
}

TEST_F(AdsTest, ClosingAWatchedAdCallsTheLatestCallbackOnceAndAStrayDismissalNothing) {
    Frames(2);
    ASSERT_TRUE(ads->IsContentReady(AdInfo::energy_reward));
    std::vector<bool> first;
    ads->OnShow(AdInfo::energy_reward, [&](bool shown) { first.push_back(shown); });
    // Refused while the first ad is on. Its callback must neither run nor take the place of the
    // first one, which the empty answers further down confirm.
    ads->OnShow(AdInfo::home_notice, [&](bool shown) { answers.push_back(shown); });  // one ad at a time
    EXPECT_TRUE(CardShown());
    EXPECT_FALSE(card->stClose->ActiveSelf()) << "the close button waits for the countdown";
    EXPECT_EQ(card->tmp_Countdown->text, "Reward in 5");
    // A press during the countdown must not close the ad or earn the reward.
    Close();
    EXPECT_TRUE(first.empty());

    // The extra 0.1 s puts the check just past the end of the countdown.
    Frames(service->countdownSeconds + 0.1f);
    EXPECT_TRUE(card->stClose->ActiveSelf());
    EXPECT_EQ(card->tmp_Countdown->text, "Reward earned!");
    Close();
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(first, std::vector<bool>{true});

    // The callback is let go once it has run, so a repeated dismissal finds nothing to call.
    service->OnContentDismissed.Raise("energy_reward");  // a late duplicate from the service
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(answers.empty());

    Frames(1);  // the next ad was loaded while this one played
    ASSERT_TRUE(ads->IsContentReady(AdInfo::energy_reward));
    ads->OnShow(AdInfo::energy_reward, [&](bool shown) { answers.push_back(shown); });
    Frames(service->countdownSeconds + 0.1f);
    Close();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The second ad answers its own callback only; the one from the first ad stays at a single
    // call.
    EXPECT_EQ(first.size(), 1u);
}

TEST_F(AdsTest, AnAdWatchedLongerThanTheStartLimitStillCountsAsWatched) {
    Frames(2);
    ads->OnShow(AdInfo::ep1_story_end, [&](bool shown) { answers.push_back(shown); });
    // The start limit covers only the time until the ad appears. Two seconds beyond it, the ad
    // must still be up and not be reported as failed.
    Frames(ads->showStartSeconds + 2.f);
    EXPECT_TRUE(CardShown()) << "the ad stays while the player looks at it";
    EXPECT_TRUE(answers.empty());
    Close();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(AdsTest, AnAdThatFailsOrNeverAnswersStillCallsBackNotShown) {
    struct Case {
        engine::AdServiceMode mode;
        float seconds;  // by when the answer comes
    };
    // A failure is reported within 0.1 s, or 6 frames. A service that never answers is given up by
    // the controller itself, which takes most of the 10.5 s.
    for (Case c : {Case{engine::AdServiceMode::FailShow, 0.1f}, Case{engine::AdServiceMode::NoAnswer, 10.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Frames(2);
        ASSERT_TRUE(ads->IsContentReady(AdInfo::ep1_story_end));
        // The mode changes only once an ad is ready, so that it is the showing that fails and not
        // the loading.
        service->SetMode(c.mode);
        answers.clear();
        ads->OnShow(AdInfo::ep1_story_end, [&](bool shown) { answers.push_back(shown); });
        Frames(c.seconds);
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_FALSE(CardShown());
        EXPECT_FALSE(ads->IsShowing());
        // Back to normal, so that the next round can load an ad during its first two seconds.
        service->SetMode(engine::AdServiceMode::Normal);
    }
}

TEST_F(AdsTest, TheOfferWallBalanceComesFromTheServiceOnceItIsConnected) {
    std::vector<std::int32_t> balances;
    // Answered at once with -1, without a single frame, because there is no connection to ask.
    ads->GetCurrencyBalance([&](std::int32_t balance) { balances.push_back(balance); });
    EXPECT_EQ(balances, std::vector<std::int32_t>{-1}) << "not connected yet";
    Frames(2);
    service->currencyBalance = 40;
    ads->GetCurrencyBalance([&](std::int32_t balance) { balances.push_back(balance); });
    // Two requests are open at the same time, and each must get its own answer.
    ads->GetCurrencyBalance([&](std::int32_t balance) { balances.push_back(balance); });
    Frames(1);
    EXPECT_EQ(balances, (std::vector<std::int32_t>{-1, 40, 40}));
}

TEST_F(AdsTest, WithoutFillNothingIsReadyUntilTheServiceFillsAgain) {
    service->SetMode(engine::AdServiceMode::NoFill);
    Frames(2);
    EXPECT_TRUE(service->IsConnected());
    EXPECT_FALSE(ads->IsContentReady(AdInfo::energy_reward));
    ads->OnShow(AdInfo::energy_reward, [&](bool shown) { answers.push_back(shown); });
    EXPECT_FALSE(CardShown());

    service->SetMode(engine::AdServiceMode::Normal);
    // Waits past the service's retry time, since a placement that got no ad is asked for again
    // only after that pause.
    Frames(service->retrySeconds + 1);
    EXPECT_TRUE(AllReady());
    // The show refused during the shortage is not made up for once ads are back.
    EXPECT_TRUE(answers.empty());
}

} // namespace
