// Plays drive scripts on the episode home (or another scene) against a backend in the process or a
// lumivale-server of its own, as a
// signed-in player whose record the test gives (or the one kept in the data folder from an earlier run,
// to check what a restart brings back). Exit 0 when every step of the scripts passes.
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/DeploymentSettings.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/PersistentManagers.h"
#include "game/app/RegisterGameComponents.h"
#include "game/data/Ctrl_UserData.h"
#include "game/story/SceneScript_Avoid.h"

#include "backend/client/Auth.h"
#include "backend/client/Client.h"
#include "backend/server/EmbeddedServer.h"

#include "tests/backend/support/ServerProcess.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/CatalogPublisher.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/DriverScript.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Presentation.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace {

// Frames on the virtual clock while the backend answers in real time.
bool WaitFor(engine::Engine& engine, const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
    // The limit is measured in real time, although the frames advance the game by a fixed step.
    // However fast the frames run, the backend gets the full limit to answer.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Checked before a frame runs, so a condition that already holds costs no frame.
        if (condition()) return true;
        engine.Frame();
        // Gives the backend's threads time to work; without the pause the game's clock would race
        // far ahead of the answers it waits for.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last frame may have met the condition just as the time ran out, so it is asked once
    // more.
    return condition();
}

// Logs the reason and returns the exit code for failure, so main can stop with one return
// statement at any step.
int Fail(const std::string& why) {
    engine::Log::Error("home_drive: {}", why);
    return 1;
}

} // namespace

// The order of the steps matters: folders and settings, then the backend, then the engine with its
// systems and managers, then sign-in, game data, player record and start scene. Each wait makes
// sure that one step is complete before the next relies on it.
int main(int argc, char** argv) {
    CLI::App app{"Plays drive scripts on the episode home (or another scene) against a backend"};
    std::string dataDir, record, window = "1920x1080", startScene = Names::ADDRESS_EP01_HOME;
    std::vector<std::string> scripts;
    int frames = 20000;
    float adFill = 0;
    std::int64_t addExp = 0;
    // Optional values keep "not given" apart from 0, since 0 is a valid energy to set or to
    // expect.
    std::optional<std::int64_t> storyEnergy, expectEnergy;
    std::optional<float> random;
    bool ownServer = false;
    app.add_option("--data-dir", dataDir, "Folder for the backend, the settings and the kept sign-in")->required();
    app.add_option("--drive", scripts, "The drive scripts, played one after the other")->required()->check(CLI::ExistingFile);
    app.add_option("--scene", startScene, "The scene the player starts in")->capture_default_str();
    app.add_option("--record", record, "Start with this player record (JSON); without it the stored one is used")
        ->check(CLI::ExistingFile);
    app.add_option("--window", window, "Offscreen picture size, WIDTHxHEIGHT")->capture_default_str();
    app.add_option("--frames", frames, "Give up after this many frames")->capture_default_str();
    app.add_option("--ad-fill", adFill, "Share of ad requests that get an ad (0: no ads in the way)")->capture_default_str();
    app.add_option("--set-exp", addExp, "Before the home opens, raise the heroine's exp to this total (a level-up shows its notice)");
    app.add_option("--energy-in-story", storyEnergy, "When a chapter opens, the energy drops to this, as if spent on another device");
    app.add_option("--expect-energy", expectEnergy, "After the scripts, the player's energy must be this");
    app.add_flag("--own-server", ownServer, "Start a lumivale-server for the run instead of the backend in this process");
    app.add_option("--random", random, "Every chance draw of the game lands at this point of its range (0 ... 1)");
    // Returns from main by itself when an option is wrong or help is asked for, so everything
    // below can count on the required options.
    CLI11_PARSE(app, argc, argv);
    int width = 1920, height = 1080;
    // Both numbers must be read: "1280x720" gives 2, while "1280" gives 1 and is refused.
    if (std::sscanf(window.c_str(), "%dx%d", &width, &height) != 2) return Fail("--window: expected WIDTHxHEIGHT");

    std::filesystem::create_directories(dataDir);
    // Set before the settings store is used, so that the run's settings belong to this data
    // folder.
    engine::DataFolder::SetPath(dataDir);
    engine::ContentFolder::SetPath(LUMIVALE_CONTENT_DIR);
    engine::SettingsStore::Device().SetFloat("ads.fillRate", adFill);
    engine::Log::SetLevel(engine::Log::Level::Warn);

    const auto backendDir = std::filesystem::path(dataDir) / "backend";
    const std::string assetsDir = (backendDir / "assets").string();
    // The assets are published before either kind of server starts, because both are handed this
    // folder.
    engine::CatalogPublisher::Publish(LUMIVALE_CONTENT_DIR, assetsDir);
    // Exactly one of the two is filled, depending on --own-server. They are declared before the
    // engine, so they are destroyed after it and the backend is still there while the engine shuts
    // down.
    std::unique_ptr<backend::EmbeddedServer> embeddedServer;
    std::optional<backend::test::ServerProcess> serverProcess;
    if (ownServer) {
        std::filesystem::create_directories(backendDir);
        backend::test::ServerProcess::Options options;
        options.store = (backendDir / "store.sqlite").string();
        options.seed = LUMIVALE_CONTENT_DIR;
        options.assets = assetsDir;
        serverProcess.emplace(options);
    } else {
        backend::EmbeddedServer::Options embedded;
        embedded.dataDir = backendDir.string();
        embedded.contentDir = LUMIVALE_CONTENT_DIR;
        embedded.assetsDir = assetsDir;
        embeddedServer = backend::EmbeddedServer::Start(embedded);
    }
    const std::string baseUrl = serverProcess ? serverProcess->BaseUrl() : embeddedServer->BaseUrl();
    DeploymentSettings::Current().backend_base_url = baseUrl;
    // The embedded server listens on a new port at every start and a kept sign-in names the server it
    // came from: point it at this one, as a restart against the same backend would find it.
    const auto sessionFile = std::filesystem::path(dataDir) / backend::client::Client::kSessionFileName;
    // Noted now, before this run signs in and may write the file itself. The value later decides
    // whether an anonymous sign-in is needed.
    const bool kept = std::filesystem::exists(sessionFile);
    if (kept) {
        std::ifstream in(sessionFile);
        // Parsing without exceptions turns a damaged file into a discarded value. That is not an
        // object, so the file is then left as it is.
        nlohmann::json session = nlohmann::json::parse(in, nullptr, false);
        // Closed before the same path is opened again for writing.
        in.close();
        if (session.is_object()) {
            session["baseUrl"] = baseUrl;
            std::ofstream(sessionFile) << session.dump();
        }
    }

    // Frames advance by a fixed 1/60 s, so 60 frames are one second of game time whatever they
    // take in real time.
    engine::Engine engine(engine::Engine::Options{true, 1.f / 60.f, false});
    engine.AddSystem<engine::PhysicsSystem>();
    engine.AddSystem<engine::AnimationSystem>();
    engine.AddSystem<engine::TweenSystem>();
    engine.AddSystem<engine::AudioSystem>(engine::AudioSystem::Output::None);
    // The component types must be known before the managers and scenes are loaded, since those are
    // built from them.
    RegisterGameComponents();
    engine::PresentationOptions presentation;
    presentation.width = width;
    presentation.height = height;
    presentation.contentDirectory = LUMIVALE_CONTENT_DIR;
    std::string error;
    if (!engine::InstallPresentation(engine, presentation, error)) return Fail(error);
    engine::AssetCatalog::Settings catalogSettings;
    catalogSettings.cacheFolder = std::filesystem::path(dataDir) / "asset-cache";
    auto& catalog = engine.AddSystem<engine::AssetCatalog>(catalogSettings);
    // The catalog address is built from the running server's own address, which is known only
    // after the start. It is set before the catalog gets the function that rewrites locations.
    GameSetting::ADDRESSABLE_BASE_URL = baseUrl + "/assets/catalog/Android/1";
    catalog.SetLocationTransform(GameSetting::ChangeAddressableBaseUrl);

    // A scene with a single object, which gives the managers a place to run in until the start
    // scene is loaded.
    engine.Scenes().Registry().RegisterBuilder("Boot", [](engine::Scene& boot) { engine::GameObject::Create("Boot", &boot); });
    if (!PersistentManagers::Load() || !engine.Scenes().LoadSceneNow("Boot")) return Fail("the managers did not load");
    MainManager* main = MainManager::instance();
    Ctrl_Firebase* firebase = main->Firebase;
    Ctrl_UserData* user = main->User;

    main->OnInitialize(nullptr);
    if (!WaitFor(engine, [&] { return main->IsInitialized(); })) return Fail("the backend did not start");
    // A kept sign-in comes back by itself; the first run signs in anonymously.
    if (!kept) firebase->OnLogin_Anonymously();
    // Waits for both the game's own flag and the client's user, because the steps after it need a
    // signed-in user.
    if (!WaitFor(engine, [&] { return firebase->IsLogged() && firebase->auth->CurrentUser(); })) return Fail("no sign-in");
    firebase->GetDB_GameConfig();
    if (!WaitFor(engine, [&] { return main->GameData != nullptr; })) return Fail("no game data");
    nlohmann::json written;
    if (!record.empty()) {
        std::ifstream in(record);
        const nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
        // Unreadable JSON and a record the game refuses both end the run here, before anything is
        // sent to the backend.
        if (value.is_discarded() || !user->SetUserData(value)) return Fail("the record does not read: " + record);
        // Keeps the record as the game itself writes it, not as the file has it. The delivered
        // record is later written out the same way, so differences in the file's form cannot make
        // the comparison fail.
        written = engine::Json::Write(*user->Data);
        firebase->UpdateUserData();
    }
    firebase->SetAutoChecked_Private_UserData();
    // A record kept from an earlier run may be delivered before the one just written.
    const auto delivered = [&] {
        // Without --record there is nothing to compare with, and the first delivery is enough.
        // With it, an older delivery does not match and the wait goes on.
        return firebase->IsFirstLoadUserData() && user->Data && (written.is_null() || engine::Json::Write(*user->Data) == written);
    };
    if (!WaitFor(engine, delivered)) return Fail("no player record");

    // Done after the record has arrived, so that the delivery cannot overwrite the points, and
    // before the scene loads, so that the home finds the level-up.
    if (addExp > 0) user->Epsode1_AddConfidencePoint(addExp);

    // Replaces the game's draw with a fixed point of the range: 0.5 turns a draw from 10 to 20
    // into 10 + 0.5 * 10 = 15. The value is captured by copy.
    if (random) Ctrl_UserData::RandomRange = [at = *random](float low, float high) { return low + at * (high - low); };

    std::vector<engine::DriverStep> steps;
    for (const auto& script : scripts) {
        std::vector<engine::DriverStep> more;
        if (!engine::DriverScript::Load(script, more, error)) return Fail(script + ": " + error);
        // The scripts become one list of steps. All of them are read before the first is played,
        // so a mistake in the last one stops the run early.
        steps.insert(steps.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    main->Scene->Load(SceneType::SCENE, startScene);
    // The scripts start with the scene's first frame, as timed runs of the flight game expect.
    const auto started = [&] {
        const engine::Scene* scene = engine.Scenes().FindScene(startScene);
        return scene && scene->IsLoaded();
    };
    if (!WaitFor(engine, started, std::chrono::seconds(60))) return Fail("the scene " + startScene + " did not load");
    // Added only after the scene is loaded, because the driver plays along with the frames from
    // here on. scripts.front() exists, since --drive is required.
    auto& driver = engine.AddSystem<engine::AutomationDriver>(std::move(steps), scripts.front());
    bool storyEnergySet = false;
    // Ends when the steps are done or when the frame limit is reached; the code below the loop
    // tells the two apart.
    for (int frame = 0; frame < frames && !driver.Finished(); ++frame) {
        engine.Frame();
        // Waits for the chapter's scene script to exist and then acts once. Without the flag, the
        // energy would be set back in every later frame and the game could not change it.
        if (storyEnergy && !storyEnergySet && SceneScript_Avoid::instance() && user->Data) {
            storyEnergySet = true;
            user->Data->currEnergy = *storyEnergy;
            firebase->UpdateUserData();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Asked before Passed, so that a run cut off by the frame limit names the step it was stuck on
    // instead of a failure that did not happen.
    if (!driver.Finished()) return Fail("stopped before the script ended, at " + driver.CurrentStep());
    if (!driver.Passed()) return Fail(driver.Failure());
    // A missing record also fails the check and is reported as -1.
    if (expectEnergy && (!user->Data || user->Data->currEnergy.Get() != *expectEnergy))
        return Fail(fmt::format("the energy is {}, not {}", user->Data ? user->Data->currEnergy.Get() : -1, *expectEnergy));
    // Let the last writes reach the backend before it stops.
    WaitFor(engine, [] { return false; }, std::chrono::seconds(1));
    return 0;
}
