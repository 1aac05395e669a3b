// Energy against a live embedded backend, on the virtual clock: the cost of the selected stage, the
// payment and its schedule, the regeneration timer's re-derivation from the stored full-charge time,
// and energy granted while a regeneration is scheduled. No bar is around: the countdown is read from the
// record manager's event.
#include "game/app/GameSetting.h"
#include "game/app/Util.h"
#include "LiveManagersTest.h"

namespace {

using namespace std::chrono;

class EnergyTest : public LiveManagersTest {
protected:
    void SetUp() override {
        LiveManagersTest::SetUp();
        DropTheBar();
        GameSetting::Game_ReqEnergy = 10;
    }

    // A record whose full charge is `secondsAway` from the server clock (none when empty).
    void StartWithEnergy(std::int64_t energy, std::int64_t cap, std::optional<std::int64_t> secondsAway, nlohmann::json episode = {}) {
        SignInAnonymously();
        LoadGameData();
        nlohmann::json record = {{"currEnergy", energy}, {"maxEnergy", cap}, {"currEpisode", 1},
                                 {"Episode1", episode.is_null() ? nlohmann::json{{"lastGameNo", 1}} : episode}};
        if (secondsAway) record["fullchargeEnergy"] = FullChargeIn(*secondsAway);
        ops.Set(RecordPath(), record);
        ListenToRecord();
    }

    // Lets the echoes of earlier writes arrive: each delivery replaces the record, an older one too.
    void Settle() { WaitFor([] { return false; }, std::chrono::milliseconds(300)); }

    std::string FullChargeIn(std::int64_t seconds) const { return Util::GetTimestamp(main->ServerTime + std::chrono::seconds(seconds), true); }

    // Runs the frame loop for `seconds` of virtual time in large steps (the server is not needed).
    void Pass(double seconds) {
        m_engine->SetVirtualFrameSeconds(0.1f);
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i) m_engine->Frame();
        m_engine->SetVirtualFrameSeconds(1.f / 60);
    }

    // The countdown last handed on, in seconds.
    int CountdownSeconds() const {
        const std::string& text = countdown;
        return text.size() == 5 ? std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3)) : -1;
    }

    std::int64_t StageCost(std::int64_t no) const {
        for (const auto& stage : *main->GameData->Config_Episode1->SkydriftStage)
            if (stage.no == no) return stage.ReqEnergy;
        return -1;
    }

    std::string countdown;  // the last countdown handed on; empty when none runs
    engine::Subscription following = Ctrl_UserData::OnEnergyCountdown.Subscribe(
        [this](const std::optional<std::string>& text) { countdown = text.value_or(""); });
};

} // namespace

TEST_F(EnergyTest, PayingTheSelectedStageCostsItsRowAndSchedulesTheFullCharge) {
    StartWithEnergy(30, 30, std::nullopt, {{"lastGameNo", 10}});
    const std::int64_t cost = StageCost(10);
    ASSERT_GT(cost, 0);
    EXPECT_TRUE(user->CheckUserEnergy());
    EXPECT_EQ(GameSetting::Game_ReqEnergy, cost);
    const auto paidAt = main->ServerTime;
    user->ConsumeEnergy();
    EXPECT_EQ(user->Data->currEnergy, 30 - cost);
    EXPECT_EQ(user->Data->fullchargeEnergy, Util::GetTimestamp(paidAt + seconds(cost * 300), true));
    ASSERT_TRUE(WaitForStored([&](const nlohmann::json& stored) { return stored["currEnergy"] == 30 - cost; }));

    user->Data->currEnergy = cost - 1;
    const auto schedule = user->Data->fullchargeEnergy;
    EXPECT_FALSE(user->CheckUserEnergy());
    user->ConsumeEnergy();
    EXPECT_EQ(user->Data->currEnergy, cost - 1) << "short: nothing happens";
    EXPECT_EQ(user->Data->fullchargeEnergy, schedule);

    user->Data->currEpisode = 0;
    user->Data->Episode1->lastGameNo = 1;
    user->CheckUserEnergy();
    EXPECT_EQ(GameSetting::Game_ReqEnergy, cost) << "the cost is looked up only in episode 1";
}

TEST_F(EnergyTest, TheTimerDerivesEnergyFromTheFullChargeTime) {
    // 650 s left at 300 s a point: two whole points and a bit are missing.
    StartWithEnergy(5, 30, 650);
    ASSERT_TRUE(WaitFor([&] { return user->Data->currEnergy == 28; }));
    ASSERT_TRUE(WaitFor([&] { return !countdown.empty(); }));
    EXPECT_EQ(countdown, "05:00");
    Pass(61);
    EXPECT_NEAR(CountdownSeconds(), 239, 1) << "the countdown runs on real (virtual) seconds: " << countdown;
    EXPECT_EQ(user->Data->currEnergy, 28);

    // Once the full-charge time has passed, energy is full and no charge is pending.
    user->Data->fullchargeEnergy = FullChargeIn(-10);
    Pass(300);
    EXPECT_EQ(user->Data->currEnergy, 30);
    EXPECT_EQ(user->Data->fullchargeEnergy, "");
    EXPECT_EQ(countdown, "");
}

TEST_F(EnergyTest, WithoutASchedulePointsComeBackOneByOne) {
    StartWithEnergy(28, 30, std::nullopt);
    ASSERT_TRUE(WaitFor([&] { return countdown == "05:00"; }));
    Pass(301);
    EXPECT_EQ(user->Data->currEnergy, 29);
    ASSERT_TRUE(WaitForStored([](const nlohmann::json& stored) { return stored["currEnergy"] == 29; }));
    Pass(300);
    EXPECT_EQ(user->Data->currEnergy, 30);
    EXPECT_EQ(countdown, "");
}

TEST_F(EnergyTest, ATutorialPlayerPlaysForFree) {
    StartWithEnergy(0, 30, std::nullopt, {{"IsTutorial", true}, {"lastGameNo", 1}});
    EXPECT_TRUE(user->CheckUserEnergy());
    user->ConsumeEnergy();
    EXPECT_EQ(user->Data->currEnergy, 0);
    EXPECT_EQ(user->Data->fullchargeEnergy, "");
}

TEST_F(EnergyTest, EnergyAboveTheCapShowsNoCountdownAndDoesNotRegenerate) {
    StartWithEnergy(40, 30, std::nullopt);
    Pass(700);
    EXPECT_EQ(user->Data->currEnergy, 40);
    EXPECT_EQ(countdown, "");
}

TEST_F(EnergyTest, EnergyGrantedDuringARegenerationStays) {
    // 10 points missing, the full charge a little over 3,000 s away.
    StartWithEnergy(20, 30, 3030);
    ASSERT_TRUE(WaitFor([&] { return !countdown.empty(); }));
    user->AddItem(std::vector<ItemCommonInventoryInfo>{{{1, ""}, 5, 0, 0}});
    EXPECT_EQ(user->Data->currEnergy, 25);
    Pass(10);
    EXPECT_EQ(user->Data->currEnergy, 25) << "the timer's next derivation keeps what was bought";
    Pass(300);
    EXPECT_EQ(user->Data->currEnergy, 26) << "and regeneration goes on from there";
    ASSERT_TRUE(WaitForStored([](const nlohmann::json& stored) { return stored["currEnergy"] == 26; }));
    Settle();

    // A grant that fills the bar ends the schedule; the energy past the cap stays.
    user->AddItem(std::vector<ItemCommonInventoryInfo>{{{1, ""}, 8, 0, 0}});
    EXPECT_EQ(user->Data->currEnergy, 34);
    EXPECT_EQ(user->Data->fullchargeEnergy, "");
    ASSERT_TRUE(WaitForStored([](const nlohmann::json& stored) { return stored["currEnergy"] == 34; }));
    Settle();
    Pass(10);
    EXPECT_EQ(user->Data->currEnergy, 34);
    EXPECT_EQ(user->Data->fullchargeEnergy, "");
}

TEST_F(EnergyTest, MissingEnergyAsksForTheRefillBox) {
    StartWithEnergy(1, 30, std::nullopt);
    int asked = 0;
    auto asking = Ctrl_UserData::OnEnergyMissing.Subscribe([&] { ++asked; });
    EXPECT_FALSE(user->CheckUserEnergy());
    user->MissEnergyMessage();
    EXPECT_EQ(asked, 1);
}
