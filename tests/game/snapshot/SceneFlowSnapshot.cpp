// Plays a scene change as the game does it (the managers file, the catalogue served by an embedded
// backend, downloaded into a fresh cache) and writes PNG files of the loading screen and of where the
// change lands.

#include "game/app/Ctrl_Scene.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/PersistentManagers.h"
#include "game/app/RegisterGameComponents.h"

#include "backend/server/EmbeddedServer.h"

#include "tests/support/WriteScreenshot.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/CatalogPublisher.h"
#include "engine/assets/DownloadOperation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/Slider.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

bool Screenshot(engine::Engine& engine, const std::string& file) {
    const bool written = WriteScreenshot(engine, file);
    if (written) std::cout << file << "\n";
    return written;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Loads the episode home through the scene controller and writes the loading screen and the result as PNG files."};
    std::string out = "scene-flow";
    std::string content = LUMIVALE_CONTENT_DIR;
    int width = 1920, height = 1080;
    app.add_option("--out", out, "folder for the PNG files")->capture_default_str();
    app.add_option("--content", content, "content folder")->capture_default_str();
    app.add_option("--width", width, "picture width")->capture_default_str();
    app.add_option("--height", height, "picture height")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    const auto work = std::filesystem::temp_directory_path() / ("lumivale-scene-flow-" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    backend::EmbeddedServer::Options server;
    server.dataDir = (work / "backend").string();
    server.contentDir = content;
    server.assetsDir = (work / "assets").string();
    engine::CatalogPublisher::Publish(content, server.assetsDir);
    auto backend = backend::EmbeddedServer::Start(server);

    int status = 0;
    {
        engine::Engine engine(engine::Engine::Options{true, 1.f / 60});
        engine.AddSystem<engine::AudioSystem>(engine::AudioSystem::Output::None);
        engine.AddSystem<engine::AnimationSystem>();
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
        engine::AssetCatalog::Settings settings;
        settings.cacheFolder = work / "cache";
        auto& catalog = engine.AddSystem<engine::AssetCatalog>(settings);
        GameSetting::ADDRESSABLE_BASE_URL = backend->BaseUrl() + "/assets/catalog/Android/1";
        catalog.SetLocationTransform(GameSetting::ChangeAddressableBaseUrl);

        engine.Scenes().CreateScene("First");
        if (!PersistentManagers::Load()) return 1;
        Ctrl_Scene* scene = MainManager::instance()->Scene;

        // Downloaded first, as the start-up does, so the load is a quick one that ends with the bar filling up.
        auto download = catalog.DownloadDependencies({Names::ADDRESS_EP01_HOME});
        for (int i = 0; i < 20000 && !download->IsDone(); ++i) {
            engine.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!download->Succeeded()) {
            std::cerr << "download: " << download->Error() << "\n";
            return 1;
        }
        scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        bool loading = false;
        // Drawing every frame in software is slow in a sanitizer build: give it time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (scene->IsLoading() && std::chrono::steady_clock::now() < deadline) {
            engine.Frame();
            // The fill-up after the quick load: the bar well on its way.
            if (!loading && scene->loadingSlider->Value() >= 0.6f) loading = Screenshot(engine, out + "/loading-" + size + ".png");
        }
        engine.RunFrames(5);
        if (!loading || !Screenshot(engine, out + "/home-" + size + ".png")) status = 1;
    }
    backend.reset();
    std::filesystem::remove_all(work);
    return status;
}
