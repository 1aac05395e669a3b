/*
 * Brings the shell from nothing to a signed-in player, then lets buttons drive the bar, the toast
 * and the web view. Start hides the buttons and runs Act_Start, which initialises the managers,
 * signs in, fetches the game configuration and installs a test record, in that order. A step that
 * fails leaves its message in the status line and the buttons hidden. The handlers hold no state
 * of their own and work through the shared instances, doing nothing when the one they need is
 * absent.
 */
#include "game/ui/SceneScript_ShellTest.h"

#include "game/app/Ctrl_Firebase.h"
#include "game/app/DeploymentSettings.h"
#include "game/app/MainManager.h"
#include "game/data/Ctrl_UserData.h"
#include "game/ui/GNB.h"
#include "game/ui/Toast.h"
#include "game/ui/WebView.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <functional>

namespace {

constexpr double kStepSeconds = 120;  // each sign-in step gives up after this long

// May be null, so callers test the result before using it.
GNB* Bar() { return GNB::instance().Get(); }

// Waits for a step on real time, so a paused game does not hold it up; gives up after kStepSeconds.
engine::Task WaitForStep(std::function<bool()> done) {
    // The task ends the same way whether the step finished or time ran out, so the caller has to
    // test the condition again. The predicate is taken by value because it must outlive the
    // suspensions.
    const double end = engine::Time::RealtimeSinceStartup() + kStepSeconds;
    while (!done() && engine::Time::RealtimeSinceStartup() < end) co_await engine::NextFrame{};
}

} // namespace

void SceneScript_ShellTest::Fields(engine::FieldVisitor& v) {
    v.Field("tmp_Status", tmp_Status);
    v.Field("stButtons", stButtons);
    v.Field("rewardIds", rewardIds);
    v.Field("webPage", webPage);
    v.Field("startEnergy", startEnergy);
    v.Field("startCoins", startCoins);
}

void SceneScript_ShellTest::Start() {
    if (stButtons) stButtons->SetActive(false);
    if (auto* gnb = Bar()) gnb->SetMode(UI::Login);
    StartTask(Act_Start());
}

void SceneScript_ShellTest::SetStatus(const std::string& text) {
    engine::Log::Info("shell test: {}", text);
    if (tmp_Status) tmp_Status->SetText(text);
}

engine::Task SceneScript_ShellTest::Act_Start() {
    auto* main = MainManager::instance().Get();
    if (!main || !main->Firebase || !main->User) {
        SetStatus("The managers are missing.");
        co_return;
    }
    SetStatus("Connecting...");
    // No callback is passed: completion is found by polling IsInitialized. Managers that are
    // already up are not initialised a second time.
    if (!main->IsInitialized()) main->OnInitialize(nullptr);
    auto wait1 = WaitForStep([main] { return main->IsInitialized(); });
    co_await wait1;
    if (!main->IsInitialized()) {
        SetStatus("The backend did not answer.");
        co_return;
    }
    auto* firebase = main->Firebase.Get();
    // A player who is already signed in keeps that session, and a configuration already loaded is
    // not fetched again.
    if (!firebase->IsLogged()) {
        SetStatus("Signing in...");
        firebase->OnLogin_Anonymously();
        auto wait2 = WaitForStep([firebase] { return firebase->IsLogged(); });
        co_await wait2;
    }
    if (!main->GameData) {
        firebase->GetDB_GameConfig();
        auto wait3 = WaitForStep([main] { return main->GameData != nullptr; });
        co_await wait3;
    }
    // One check covers both waits above. Each has its own limit of 120 seconds, so this message
    // can take up to 240 seconds to appear.
    if (!firebase->IsLogged() || !main->GameData) {
        SetStatus("Signing in failed.");
        co_return;
    }
    // A record of this test's own: energy to refill and coins to spend.
    const nlohmann::json record = {{"currEnergy", startEnergy}, {"maxEnergy", 10},  {"hasCoins", startCoins},
                                   {"hasSilver", 1250},          {"currEpisode", 1}, {"Episode1", {{"lastGameNo", 1}}}};
    // The record is set before the event is raised, because listeners such as the bar read their
    // counters from it. With the default fields the player has 3 of 10 energy and 5000 coins.
    main->User->SetUserData(record);
    firebase->UpdateUserData();
    Ctrl_UserData::OnUserDataChanged.Raise();
    if (auto* gnb = Bar()) gnb->SetMode(UI::MAIN);
    if (stButtons) stButtons->SetActive(true);
    SetStatus("Ready");
}

void SceneScript_ShellTest::OnBtn_Mode(int mode) {
    // The number wired in the scene must be the value of a UI enumerator, so renumbering UI
    // changes what these buttons do.
    if (auto* gnb = Bar()) gnb->SetMode(static_cast<UI>(mode));
}

void SceneScript_ShellTest::OnBtn_Message(int variant) {
    auto* gnb = Bar();
    if (!gnb) return;
    // Builds a box action that writes a status line. The action runs after this method has
    // returned, so it copies the pointer to the text, which is a string literal and lives as long
    // as the program.
    auto status = [this](const char* text) { return [this, text] { SetStatus(text); }; };
    switch (variant) {
        case 0: gnb->ShowMessageBox("", "Your progress has been saved."); break;
        case 1:
            // The label ends in a zero-width space: nothing shows on the button, but comparing it
            // with plain "Confirm" fails.
            gnb->ShowMessageBox("Notice", "A new chapter has opened on the story map.", "Confirm\u200B", status("Confirmed"), status("Closed"));
            break;
        case 2:
            gnb->ShowMessageBox("Notice", "Read the new chapter now?", "Read", status("Reading"), "Later", status("Later"), status("Closed"));
            break;
        default:
            // Any variant other than 0, 1 or 2 lands here. The price button leads on to the shop's
            // coins page, index 1.
            gnb->ShowMessageBox("Not enough coins", "This outfit costs 1,200 coins. Buy coins in the shop?", ExtType::coins, "1,200",
                                [gnb] { gnb->OnBtn_OpenShop(1); }, "Cancel", status("Cancelled"), status("Closed"));
            break;
    }
}

void SceneScript_ShellTest::OnBtn_Toasts(int count) {
    // The texts repeat in turn: a count of 5 shows entries 0, 1, 2, 0, 1. A count of zero or less
    // shows nothing.
    const char* messages[] = {"Energy recharged", "Ad Reward : Gold 300", "User ID copied"};
    if (const auto& toast = Toast::instance())
        for (int i = 0; i < count; ++i) toast->OnShow(messages[i % 3]);
}

void SceneScript_ShellTest::OnBtn_Rewards() {
    if (auto* gnb = Bar()) gnb->ShowRewardCollect(rewardIds);
}

void SceneScript_ShellTest::OnBtn_WebPage() {
    const auto& web = WebView::instance();
    if (!web) return;
    web->OnOpenUrl(DeploymentSettings::Current().Resolve(webPage));
}

void SceneScript_ShellTest::OnBtn_Refill() {
    if (auto* gnb = Bar()) gnb->ShowRefillEnergyBox();
}

void SceneScript_ShellTest::OnBtn_EmptyEnergy() {
    auto* main = MainManager::instance().Get();
    if (!main || !main->User || !main->User->Data) return;
    // Energy must be zero before the event is raised, as the bar opens its refill box on finding
    // none left. OnBtn_Refill opens the same box directly, without touching the record.
    main->User->Data->currEnergy = 0;
    Ctrl_UserData::OnUserDataChanged.Raise();
    if (main->Firebase) main->Firebase->UpdateUserData();
}
