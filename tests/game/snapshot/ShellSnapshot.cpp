// Writes PNG files of the navigation bar in each mode and of each of its dialogs, the toast and the web
// view, over the placeholder scenes, for a player with a record in memory (no backend is needed).

#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/PersistentManagers.h"
#include "game/app/RegisterGameComponents.h"
#include "game/app/Util.h"
#include "game/data/Ctrl_UserData.h"
#include "game/data/GameDataDocument.h"
#include "game/episode/CollectItemIcons.h"
#include "game/ui/GNB.h"
#include "game/ui/Toast.h"
#include "game/ui/WebView.h"

#include "LoopbackHttpServer.h"
#include "tests/support/WriteScreenshot.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Presentation.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

const char* kNotice = R"(<html><head><title>Spring Festival</title></head><body>
<h1>The Spring Festival is here!</h1>
<p>Lanterns are going up all over the town square. Fly with Tilda through the festival skies and collect
mind flowers to earn a limited festival outfit.</p>
<h2>Festival rewards</h2><ul><li>Clear 5 stages: 500 coins</li><li>Clear 10 stages: the Lantern keepsake</li></ul>
<p><a href="lumivale://close">Back to the game</a></p></body></html>)";

// Runs frames and writes pictures for main, and remembers whether a picture failed. It keeps a
// reference to the engine, so it must not outlive it.
class Snapshots {
public:
    Snapshots(engine::Engine& engine, std::string out, std::string size) : m_engine(engine), m_out(std::move(out)), m_size(std::move(size)) {}

    // With the default options "main" becomes shell/main-1920x1080.png. A failure is kept even
    // when later pictures succeed, so the run goes on through the remaining screens and still ends
    // with exit code 1.
    bool Take(const std::string& name) {
        const std::string file = m_out + "/" + name + "-" + m_size + ".png";
        const bool written = WriteScreenshot(m_engine, file);
        if (written) std::cout << file << "\n";
        m_failed |= !written;
        return written;
    }

    // Counts 60 frames to a second, matching the 1/60 given to the engine in main, so 0.2 is 12
    // frames and 0.5 is 30. Fractions of a frame are dropped, and there is no sleep, so work that
    // needs real time has to be waited for separately.
    void Frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) m_engine.Frame();
    }

    bool Failed() const { return m_failed; }

private:
    engine::Engine& m_engine;
    std::string m_out;
    std::string m_size;
    bool m_failed = false;
};

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the navigation bar in each mode and each of its dialogs as PNG files."};
    std::string out = "shell";
    std::string content = LUMIVALE_CONTENT_DIR;
    int width = 1920, height = 1080;
    app.add_option("--out", out, "folder for the PNG files")->capture_default_str();
    app.add_option("--content", content, "content folder")->capture_default_str();
    app.add_option("--width", width, "picture width")->capture_default_str();
    app.add_option("--height", height, "picture height")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    std::filesystem::create_directories(out);

    // Declared before the engine and so destroyed after it. It sends the same notice for whatever
    // path is asked.
    LoopbackHttpServer site{[](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply(200, kNotice, "text/html"); }};
    engine::Engine engine(engine::Engine::Options{true, 1.f / 60});
    engine.AddSystem<engine::AudioSystem>(engine::AudioSystem::Output::None);
    engine::PresentationOptions presentation;
    presentation.contentDirectory = content;
    presentation.width = width;
    presentation.height = height;
    std::string error;
    if (!engine::InstallPresentation(engine, presentation, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    RegisterGameComponents();
    engine.Scenes().CreateScene("First");
    if (!PersistentManagers::Load()) return 1;
    // These raw pointers are taken once and used across the scene changes below, so the objects
    // behind them have to survive LoadSceneNow.
    auto* main = MainManager::instance().Get();
    auto* user = main->User.Get();
    auto* gnb = GNB::instance().Get();

    std::vector<engine::LoadError> errors;
    main->GameData = GameDataDocument::ReadFile(std::filesystem::path(content) / "gamedata" / "GameData.json", errors);
    if (!main->GameData) {
        std::cerr << "no game data\n";
        return 1;
    }
    backend::client::User account;
    account.uid = "tY7kQ2mWc9RbLx4NpE3sVh1dZa8u";
    user->SetAccount(account);
    user->SetUserData(nlohmann::json{{"currEnergy", 3}, {"maxEnergy", 10}, {"hasCoins", 12850}, {"cashCoins", 400},
                                     {"hasSilver", 3250}, {"currEpisode", 1}, {"Episode1", {{"lastGameNo", 4}}}});
    // Raised after the account and record are set, so that listeners reading them find the new
    // values.
    Ctrl_UserData::OnUserDataChanged.Raise();
    Ctrl_UserData::OnEnergyCountdown.Raise(std::string("04:12"));

    Snapshots shots(engine, out, std::to_string(width) + "x" + std::to_string(height));
    // The scene gets 12 frames before the mode is set, then 30 more pass before a picture. The
    // countdown is raised again after SetMode with a fixed text, which keeps the pictures the same
    // from run to run.
    auto open = [&](const char* key, UI mode) {
        engine.Scenes().LoadSceneNow(key);
        shots.Frames(0.2);
        gnb->SetMode(mode);
        Ctrl_UserData::OnEnergyCountdown.Raise(std::string("04:12"));
        shots.Frames(0.5);
    };

    open(Names::ADDRESS_EP01_HOME, UI::MAIN);
    shots.Take("main");
    gnb->stBtn_Settings->GetComponent<engine::Button>()->Press();
    shots.Frames(0.5);
    shots.Take("settings");
    // Hidden directly, or the panel would still be open in the pictures that follow. The path must
    // match the object's place in the scene, as the result of Find is used unchecked.
    engine::GameObject::Find("GNB/Canvas/SettingsPanel")->SetActive(false);

    gnb->ShowRefillEnergyBox();
    shots.Frames(0.6);
    shots.Take("refill");
    gnb->OnBtn_RefillEnergy_Coins();
    shots.Frames(0.5);
    shots.Take("toast");
    // Three seconds, or 180 frames, give the toast time to leave before the message boxes are
    // pictured.
    shots.Frames(3);

    gnb->ShowMessageBox("Notice", "A new chapter has opened on the story map. Read it now?", "Read\u200B", nullptr, "Later", nullptr, nullptr);
    shots.Frames(0.6);
    shots.Take("message-two");
    // Opened while the previous box is still up, as is the plain one after it. The three calls
    // share the single OnMsgBtn_Close at the end.
    gnb->ShowMessageBox("Not enough coins", "This outfit costs 1,200 coins. Buy coins in the shop?", ExtType::coins, "1,200", nullptr, "Cancel",
                        nullptr, nullptr);
    shots.Frames(0.6);
    shots.Take("message-coins");
    gnb->ShowMessageBox("", "Your progress has been saved.");
    shots.Frames(0.6);
    shots.Take("message-plain");
    gnb->OnMsgBtn_Close();

    open(Names::TOWN, UI::TOWN);
    shots.Take("town");

    open(Names::ADDRESS_EP01_GAME, UI::EPISODE1_GAME);
    shots.Take("flight");
    // The picture shows the state between two calls of the same handler: the first comes before
    // it, the second before the next scene is opened.
    gnb->OnBtn_LobbyScene();
    shots.Frames(0.6);
    shots.Take("flight-back");
    gnb->OnBtn_LobbyScene();

    open(Names::ADDRESS_EP01_GAME, UI::GAME_RESULT);
    auto* icons = engine::GameObject::Create("Icons")->AddComponent<CollectItemIcons>();
    // The names passed to ShowRewardCollect are the same three as here, so keep both lists in
    // step.
    icons->CollectItems = {{"Ep01_Col0_Feather", "Ep01_Col0_Feather"}, {"Ep01_Col0_Ribbon", "Ep01_Col0_Ribbon"}, {"Ep01_Col0_Bell", "Ep01_Col0_Bell"}};
    gnb->ShowRewardCollect({"Ep01_Col0_Feather", "Ep01_Col0_Ribbon", "Ep01_Col0_Bell"});
    // Both pictures come from one run of the reward display: the first after 60 frames, the second
    // 156 frames later, at 3.6 seconds. Changing the display's timing means adjusting these waits.
    shots.Frames(1);
    shots.Take("reward-gift");
    shots.Frames(2.6);
    shots.Take("rewards");
    engine::GameObject::Find("GNB/Canvas/RewardCollect")->SetActive(false);

    open(Names::NOVEL_AVOID, UI::NOVEL);
    gnb->OnCheckNovelInitialized();
    shots.Frames(0.3);
    shots.Take("novel");

    open(Names::ADDRESS_EP01_HOME, UI::MAIN);
    auto* web = WebView::instance().Get();
    web->OnOpenUrl(site.Url("/notice.html"));
    // The page comes from the server in real time, so each frame is followed by a short sleep,
    // unlike in Frames. The 5000 rounds last at least five seconds and keep a page that never
    // finishes from hanging the run.
    for (int i = 0; i < 5000 && !web->BtnClose->interactable; ++i) {
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    shots.Frames(0.6);
    shots.Take("webview");
    web->OnClose();
    return shots.Failed() ? 1 : 0;
}
