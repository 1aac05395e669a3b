// The backend controller against a real embedded backend: sign-in, the player record, the service
// state, logs, the connection mark and remote configuration.
#include "game/app/Ctrl_Ads.h"
#include "game/app/Names.h"
#include "game/app/SceneScript_First.h"
#include "DevGoogle.h"
#include "GameManagers.h"
#include "JsonCompare.h"
#include "LiveManagersTest.h"

#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>

namespace {

using namespace std::chrono;

// Adds the sign-in screen to the live managers: a first scene, its hidden sign-in form and the
// development Google adapter. The managers, the operator ops and the record helpers come from the
// base class.
class BackendControllerTest : public LiveManagersTest {
protected:
    void SetUp() override {
        LiveManagersTest::SetUp();
        // The platform's Google sign-in is the backend's development provider here.
        google = firebase->GetGameObject()->AddComponent<DevGoogle>();
        firebase->SignGoogle = google;
        auto* firstScene = engine::GameObject::Create("First");
        signForm = engine::GameObject::Create("SignForm");
        signForm->SetActive(false);
        first = firstScene->AddComponent<SceneScript_First>();
        first->stSignForm_Android = signForm;
    }

    // Hides the base method of the same name and goes on until the first scene's flag is set too,
    // so a test starts with the sign-in fully reported.
    void SignInAnonymously() {
        LiveManagersTest::SignInAnonymously();
        ASSERT_TRUE(WaitFor([&] { return first->IsSocialLogined; }));
    }

    DevGoogle* google = nullptr;
    SceneScript_First* first = nullptr;
    engine::GameObject* signForm = nullptr;
};

} // namespace

// Follows a new player from the new-user check through the first stored record to the lists that
// start-up fills in. The second check at the end must then say that the player is known.
TEST_F(BackendControllerTest, ANewPlayersFirstRecordIsTheTemplateInTutorialWithDefaultsElsewhere) {
    SignInAnonymously();
    LoadGameData();
    ASSERT_TRUE(main->GameData->Config_Common && main->GameData->NewUserInitData);

    // Empty until the callback answers, which keeps "no answer yet" apart from an answer of false.
    std::optional<bool> isNew;
    firebase->CheckNewUser([&](bool answer) { isNew = answer; });
    ASSERT_TRUE(WaitFor([&] { return isNew.has_value(); }));
    EXPECT_TRUE(*isNew);

    firebase->SetAutoChecked_Private_UserData();
    firebase->SetNewUser();
    ASSERT_TRUE(WaitFor([&] { return firebase->IsFirstLoadUserData() && user->Data; }));

    nlohmann::json stored = ops.Get(RecordPath());
    const auto& start = *main->GameData->NewUserInitData;
    EXPECT_EQ(stored["hasCoins"], start.hasCoins);
    EXPECT_EQ(stored["currEnergy"], start.currEnergy);
    EXPECT_EQ(stored["maxEnergy"], start.maxEnergy);
    EXPECT_EQ(stored["lastJoind"], start.lastJoind);
    EXPECT_EQ(stored["Episode1"]["EquipedSkinTildaDress"], "Ep01_Dress000_T0");
    EXPECT_EQ(stored["Episode1"]["itemInventory"].size(), start.Episode1->itemInventory->size());
    EXPECT_EQ(stored["Episode1"]["IsTutorial"], true);
    EXPECT_EQ(stored["cashCoins"], 0);
    EXPECT_EQ(stored["currEpisode"], 0);
    EXPECT_EQ(stored["Episode1"]["EquippedItemShield"], false);
    EXPECT_EQ(stored["Episode1"]["Ep1_InGame_AllSuccessCount"], 0);
    // These lists have no key in the stored record at this point; the stage list gets its records
    // only from Episode1_GameSet below.
    EXPECT_FALSE(stored.contains("noConsum"));
    EXPECT_FALSE(stored["Episode1"].contains("skydriftStage"));
    // FirstDifference gives an empty text when both sides agree, so this compares the whole record
    // in memory with the stored one.
    EXPECT_EQ(FirstDifference(stored, engine::Json::Write(*user->Data)), "");

    // Start-up fills the lists before its next write: one stage record per stage, the first open.
    user->Episode1_StorySet();
    user->Episode1_GameSet();
    WriteAndWaitForEcho();
    const auto& stages = *user->Data->Episode1->skydriftStage;
    ASSERT_EQ(stages.size(), main->GameData->Config_Episode1->SkydriftStage->size());
    EXPECT_TRUE(stages[0].unlocked);
    EXPECT_FALSE(stages[1].unlocked);
    // Stage numbers start at 1 and the list at 0, so stage 54 sits at index 53.
    EXPECT_EQ(stages[53].no, 54);
    EXPECT_TRUE(user->Data->Episode1->openStory) << "the empty chapter list survives the database";

    // Without the reset the earlier answer would satisfy the wait at once, and the new one would
    // not be waited for.
    isNew.reset();
    firebase->CheckNewUser([&](bool answer) { isNew = answer; });
    ASSERT_TRUE(WaitFor([&] { return isNew.has_value(); }));
    EXPECT_FALSE(*isNew);
}

TEST_F(BackendControllerTest, AStoredRecordWithoutEpisodePartLoadsEmptyOnesAndNullMakesItAbsent) {
    SignInAnonymously();
    ops.Set(RecordPath(), {{"hasCoins", 42}, {"lastJoind", "town"}});
    ListenToRecord();
    EXPECT_EQ(user->Data->hasCoins, 42);
    ASSERT_TRUE(user->Data->Episode1);
    ASSERT_TRUE(user->Data->Episode1->itemInventory);
    EXPECT_TRUE(user->Data->Episode1->itemInventory->empty());

    // The text NULL, not a JSON null, takes the record's place here. The record disappears from
    // memory, but the first-load flag stays set.
    ops.Set(RecordPath(), "NULL");
    ASSERT_TRUE(WaitFor([&] { return !user->Data; }));
    EXPECT_TRUE(firebase->IsFirstLoadUserData());

    // The listener is still at work after the record went away: a new one is picked up with no
    // further call.
    ops.Set(RecordPath(), {{"hasCoins", 7}});
    ASSERT_TRUE(WaitFor([&] { return user->Data && user->Data->hasCoins == 7; }));
}

TEST_F(BackendControllerTest, GrowingTheStageTableAppendsLockedRecordsAndLeavesTheOthers) {
    SignInAnonymously();
    nlohmann::json gameData = ops.Get("GameData");
    auto& table = gameData["Config_Episode1"]["SkydriftStage"];
    // Keeps the first 12 stages of the table, two more than the player's record holds.
    table.erase(table.begin() + 12, table.end());
    ops.Set("GameData", gameData);

    nlohmann::json stages = nlohmann::json::array();
    for (int no = 1; no <= 10; ++no) {
        // Several values follow from the stage number, so a swapped or rewritten record shows:
        // stage 4 has ChallengeExp 40, hightscoreFlower 4 and hightscoreCoins 12.
        stages.push_back({{"no", no}, {"ChallengeExp", no * 10}, {"ChallengeLev", 2}, {"unlocked", true},
                          {"hightscoreFlower", no}, {"hightscoreCoins", no * 3}, {"successCount", 1}, {"failureCount", 2},
                          {"pombCount", 1}, {"shieldCount", 0}, {"magnetCount", 3}});
    }
    ops.Set(RecordPath(), {{"hasCoins", 1}, {"Episode1", {{"lastGameNo", 10}, {"skydriftStage", stages}}}});
    LoadGameData();
    ListenToRecord();

    user->Episode1_GameSet();
    WriteAndWaitForEcho();
    nlohmann::json stored = ops.Get(RecordPath())["Episode1"]["skydriftStage"];
    ASSERT_EQ(stored.size(), 12u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(stored[i], stages[i]) << "stage record " << i + 1;
    for (int no : {11, 12}) {
        const auto& added = stored[no - 1];
        EXPECT_EQ(added["no"], no);
        EXPECT_EQ(added["unlocked"], false);
        EXPECT_EQ(added["ChallengeLev"], 1);
        EXPECT_EQ(added["ChallengeExp"], 0);
        EXPECT_EQ(added["successCount"], 0);
    }
}

TEST_F(BackendControllerTest, EveryWriteEchoesBackAndReplacesTheRecordInMemory) {
    SignInAnonymously();
    ops.Set(RecordPath(), {{"hasCoins", 1}});
    ListenToRecord();
    for (std::int64_t coins : {100, 250}) {
        user->Data->hasCoins = coins;
        // The old pointer is kept to show that the echo puts a new object in user->Data. Code must
        // therefore not carry a pointer or reference into the record across a write.
        auto before = user->Data;
        WriteAndWaitForEcho();
        EXPECT_NE(user->Data, before);
        EXPECT_EQ(user->Data->hasCoins, coins);
        EXPECT_EQ(ops.Get(RecordPath())["hasCoins"], coins);
    }
}

TEST_F(BackendControllerTest, LogEntriesOfTheSameMinuteAreBothKeptUnderTheServerTimesDate) {
    SignInAnonymously();
    main->SetDT_Server("1772874330");  // 2026-03-07 09:05:30 UTC
    firebase->SendLog({{"action", "ConsumeCoins"}, {"value", 10}});
    firebase->SendLog({{"action", "AddFreeCoins"}, {"value", 20}});
    // An entry without fields of its own still gets its times, which is why three entries are
    // expected below but only two actions.
    firebase->SendLog();

    // Year, month, day, hour and minute of the set server time, without leading zeros: 09:05
    // becomes 9/5.
    std::string minute = "log/users/" + uid + "/2026/3/7/9/5";
    nlohmann::json entries;
    ASSERT_TRUE(WaitFor([&] { return (entries = ops.Get(minute)).size() == 3; })) << entries.dump();
    std::set<std::string> actions;
    // The timestamp comes from the backend's real clock, unlike timeServer, which follows the time
    // set above. Hence the comparison with the present time, in milliseconds and with a minute's
    // tolerance.
    auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    for (const auto& [pushId, entry] : entries.items()) {
        EXPECT_EQ(pushId.size(), 20u);
        EXPECT_EQ(entry["timeServer"], "2026-03-07 09:05:30");
        EXPECT_FALSE(entry["timeClient"].get<std::string>().empty());
        ASSERT_TRUE(entry["timestamp"].is_number_integer()) << "the server filled in its time";
        EXPECT_LT(std::abs(entry["timestamp"].get<std::int64_t>() - now), 60'000);
        if (entry.contains("action")) actions.insert(entry["action"].get<std::string>());
    }
    EXPECT_EQ(actions, (std::set<std::string>{"ConsumeCoins", "AddFreeCoins"}));
}

TEST_F(BackendControllerTest, TheConnectionMarkTurnsFalseWhenTheClientGoesAway) {
    SignInAnonymously();
    firebase->SetConnectedMark();
    std::string mark = "public/users/" + uid + "/connected";
    ASSERT_TRUE(WaitFor([&] { return ops.Get(mark) == true; }));
    // Give the on-disconnect registration time to reach the server before the client goes.
    WaitFor([] { return false; }, milliseconds(500));

    // The game's client goes away with the engine, so the mark can now be turned only by what was
    // registered for the disconnect. There are no more frames to run: the loop below just sleeps
    // and reads through the operator's own client.
    m_engine.reset();
    auto end = steady_clock::now() + seconds(10);
    while (ops.Get(mark) != false && steady_clock::now() < end) std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(ops.Get(mark), false);
}

TEST_F(BackendControllerTest, PushTokensReachThePlayersPublicNodeBeforeAndAfterSignIn) {
    // No uid is known yet, so this token has to be held until the sign-in gives it a path to be
    // written to.
    firebase->OnTokenReceived("token-before-sign-in");
    SignInAnonymously();
    std::string token = "public/users/" + uid + "/pushToken";
    ASSERT_TRUE(WaitFor([&] { return ops.Get(token) == "token-before-sign-in"; }));
    firebase->OnTokenReceived("token-renewed");
    ASSERT_TRUE(WaitFor([&] { return ops.Get(token) == "token-renewed"; }));
    EXPECT_EQ(firebase->FCM_TOKEN(), "token-renewed");
    EXPECT_EQ(main->Ads->service->PushToken(), "token-renewed") << "the ad service has the device's token too";
}

TEST_F(BackendControllerTest, ClosingTheServiceAsksForTheMaintenanceScene) {
    SignInAnonymously();
    ASSERT_TRUE(WaitFor([&] { return firebase->serverState.isService; })) << "the open state arrives first";
    EXPECT_EQ(scene->LastRequest(), "");

    // Only this child changes, so the comment compared at the end is the one already in the store.
    ops.Set("ActiveState/isService", false);
    ASSERT_TRUE(WaitFor([&] { return scene->LastRequest() == Names::SCENE_MAINTENANCE; }));
    EXPECT_FALSE(firebase->serverState.isService);
    EXPECT_EQ(firebase->serverState.Comment, ops.Get("ActiveState/Comment"));
}

TEST_F(BackendControllerTest, AnAnonymousPlayerWhoLinksAProviderAccountKeepsTheUidAndRecord) {
    SignInAnonymously();
    ops.Set(RecordPath(), {{"hasCoins", 321}});
    ListenToRecord();
    EXPECT_TRUE(firebase->IsAnonymousAccount());

    google->devAuth = firebase->auth;
    google->account = "linked-player";
    // Still true from the anonymous sign-in; cleared so that the wait below sees the flag set by
    // the linking.
    first->IsSocialLogined = false;
    firebase->OnSingnWithGoogle();
    ASSERT_TRUE(WaitFor([&] { return first->IsSocialLogined && !firebase->IsAnonymousAccount(); }));
    EXPECT_EQ(firebase->auth->CurrentUser()->uid, uid);
    EXPECT_TRUE(google->IsInitialized);
    EXPECT_TRUE(main->CheckLogged());
    EXPECT_EQ(ops.Get(RecordPath())["hasCoins"], 321);
    user->Data->hasCoins = 322;
    WriteAndWaitForEcho();
    EXPECT_EQ(ops.Get(RecordPath())["hasCoins"], 322);
}

TEST_F(BackendControllerTest, AProviderAccountLinkedElsewhereShowsTheProvidersTextAndReopensTheForm) {
    // Someone else already plays with this provider account.
    auto token = BackendOperator::Wait<std::string>([&](auto done) { ops.GetAuth().DevProviderToken("playgames", "taken", done); });
    ASSERT_TRUE(token.Ok());
    backend::client::Client other({backend.BaseUrl(), ""});
    auto owner = BackendOperator::Wait<backend::client::User>([&](auto done) {
        other.GetAuth().SignInWithCredential(backend::client::Auth::PlayGamesCredential(token.Value()), done);
    });
    ASSERT_TRUE(owner.Ok());

    SignInAnonymously();
    LogCapture log;
    google->devAuth = firebase->auth;
    google->account = "taken";
    firebase->OnSingnWithGoogle();
    ASSERT_TRUE(WaitFor([&] { return gnb->IsMessageBoxShown(); }));
    EXPECT_EQ(gnb->MessageSubject(), "");
    EXPECT_EQ(gnb->MessageText(), "This credential is already associated with a different user account.");
    EXPECT_TRUE(signForm->ActiveSelf());
    // The anonymous sign-in had set this flag, so the failed linking must have cleared it.
    EXPECT_FALSE(first->IsSocialLogined);
    EXPECT_TRUE(log.HasError("credential-already-in-use"));
    // The failure leaves the anonymous session as it was: the same uid, still anonymous, and not
    // the other player's.
    EXPECT_EQ(firebase->auth->CurrentUser()->uid, uid);
    EXPECT_NE(uid, owner.Value().uid);
    EXPECT_TRUE(firebase->IsAnonymousAccount());
}

TEST_F(BackendControllerTest, RemoteConfigurationComesFromTheBackend) {
    Initialize();
    EXPECT_TRUE(main->CheckActiveService());
    EXPECT_EQ(main->GetUpdateTOS(), "2025-01-01");
    EXPECT_EQ(main->GetOpeningYoutube(7), main->GetOpeningYoutube(0));
    EXPECT_NE(main->GetOpeningYoutube(1), main->GetOpeningYoutube(0));
    EXPECT_EQ(firebase->GetRemoteConfig("no_such_key").StringValue(), "");
}

TEST_F(BackendControllerTest, AMalformedGameDataDocumentIsLoggedAndLeavesTheTablesEmpty) {
    SignInAnonymously();
    // Shop must be a list. The number 5 in its place spoils the whole document, NewUserInitData
    // included, and the error names the path to the wrong value.
    ops.Set("GameData", {{"Config_Common", {{"Shop", 5}}}, {"NewUserInitData", {{"hasCoins", 1}}}});
    LogCapture log;
    firebase->GetDB_GameConfig();
    ASSERT_TRUE(WaitFor([&] { return log.HasError("GameData: Config_Common.Shop: expected a list, got number"); }));
    // Three more frames let a late assignment happen before the tables are checked.
    m_engine->RunFrames(3);
    EXPECT_EQ(main->GameData, nullptr);
}

// Runs without the fixture because it needs a base address with no backend behind it.
TEST(BackendControllerOfflineTest, RemoteConfigurationNeverFetchedReadsEmpty) {
    LiveManagersTest::ForgetKeptSignIn();
    DeploymentSettings::Current().backend_base_url = "http://127.0.0.1:9";  // nothing listens there
    engine::Engine engine;
    auto managers = GameManagers::Load();
    ASSERT_NE(managers.main, nullptr);
    auto* main = managers.main;
    auto* firebase = managers.firebase;
    firebase->OnInitialize();
    auto end = steady_clock::now() + seconds(10);
    while (!firebase->IsInitialized() && steady_clock::now() < end) {
        engine.Frame();
        std::this_thread::sleep_for(milliseconds(1));
    }
    // Restored before the assertion, since a failing ASSERT leaves the test at once and the dead
    // address would stay in the shared settings for later tests.
    DeploymentSettings::Current() = DeploymentSettings();
    ASSERT_TRUE(firebase->IsInitialized()) << "a failed fetch still completes the initialisation";
    EXPECT_EQ(firebase->GetRemoteConfig("active_service").StringValue(), "");
    EXPECT_EQ(firebase->GetRemoteConfig("active_service").LongValue(), 0);
    EXPECT_FALSE(main->CheckActiveService());
    EXPECT_EQ(main->GetUpdateTOS(), "");
}
