/*
 * Turns the command line into a running game. The modules are created first so that they can add
 * their own options; parsing then fills one shared options object, which decides the folders, log,
 * cache and engine clock. After that, modules are installed, loaded and, once the frames are over,
 * finished, each stage going through the whole list in the order of adding. Bad arguments, a
 * module that fails to load or a missing first scene end the run before any frame.
 */
#include "apps/lumivale/Program.h"

#include "apps/lumivale/demo/DemoModule.h"
#include "apps/lumivale/game/GameModule.h"
#include "apps/lumivale/presentation/PresentationModule.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/CoreComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/MediaComponents.h"
#include "engine/novel/NovelComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/web/WebComponents.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DiskCache.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/SystemServices.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <string_view>

namespace lumivale {

namespace {
// Only records the request. The frame loop sees it before its next frame, so the modules still get
// their Finish call.
void OnInterrupt(int) { engine::SystemServices::RequestQuit(); }

// Accepts exactly two whole numbers from 16 to 16384 around the first 'x'. "1280x720" passes;
// "1280x" and "1280x720x2" fail. The width may already be written when the height is rejected, so
// the outputs count only on true.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view digits, int& out) {
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // from_chars stops quietly at the first character that is not a digit, so the end must be
        // checked too, or "720px" would pass as 720.
        return error == std::errc{} && end == digits.data() + digits.size() && out >= 16 && out <= 16384;
    };
    std::string_view view(text);
    return number(view.substr(0, x), width) && number(view.substr(x + 1), height);
}
} // namespace

// The order here is the order of every later module stage, and it decides whose non-zero exit code
// is kept.
Program::Program() {
    AddModule(std::make_unique<PresentationModule>());
    AddModule(std::make_unique<DemoModule>());
    AddModule(std::make_unique<GameModule>());
}

void Program::AddModule(std::unique_ptr<ProgramModule> module) { m_modules.push_back(std::move(module)); }

void Program::AddOptions(CLI::App& app) {
    app.set_version_flag("--version", std::string("lumivale ") + engine::SystemServices::VersionName() + " (version code " +
                                          std::to_string(engine::SystemServices::VersionCode()) + ")");
    app.add_flag("--headless", m_options.headless, "No window; the clock is virtual, 1/60 s per frame");
    // The check refuses zero and negative numbers, so -1, meaning no limit, can come only from the
    // default.
    app.add_option("--frames", m_options.frames, "Run this many frames, then exit (default: until quit)")
        ->check(CLI::PositiveNumber);
    app.add_option("--scene", m_options.scene, "Scene key to start in")->capture_default_str();
    // default_str changes the help text only. The field itself stays empty when the option is not
    // given, and Run then leaves the default folder in place.
    app.add_option("--data-dir", m_options.dataDir, "Folder for settings, logs and the embedded backend's data")
        ->default_str(engine::DataFolder::DefaultPath().string());
    app.add_option("--content-dir", m_options.contentDir, "Folder of the game's content")
        ->default_str(engine::ContentFolder::Path().string());
    app.add_option("--log-level", m_options.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
        ->capture_default_str();
    app.add_option("--backend", m_options.backendUrl, "Address of a running lumivale-server (default: embedded)");
    app.add_flag("--no-cache", m_options.noCache,
                 "Paint the art and render the sound afresh, without the cache in the data folder's cache/");
    app.add_option_function<std::string>(
           "--window",
           [this](const std::string& size) {
               // A ValidationError is a ParseError, so Run reports a bad size like any other wrong
               // argument.
               if (!ParseWindowSize(size, m_options.windowWidth, m_options.windowHeight))
                   throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, e.g. 1280x720");
           },
           "Window size as WIDTHxHEIGHT")
        ->default_str("1280x720");
    for (auto& module : m_modules) module->AddOptions(app);
}

int Program::Run(int argc, char** argv) {
    CLI::App app{"Lumivale: an episodic story game."};
    AddOptions(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here as well; exit prints the fitting text and returns
        // 0 for those and an error code for real mistakes.
        return app.exit(e);
    }

    engine::Log::Level level = engine::Log::Level::Info;
    engine::Log::ParseLevel(m_options.logLevel, level);
    // The folders must be set before the log and the cache are opened, since both take their
    // location from the data folder.
    if (!m_options.dataDir.empty()) engine::DataFolder::SetPath(m_options.dataDir);
    if (!m_options.contentDir.empty()) engine::ContentFolder::SetPath(m_options.contentDir);
    engine::Log::Init(level, (engine::DataFolder::Path() / "lumivale.log").string());
    OpenCache();
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    return RunFrames();
}

void Program::OpenCache() {
    // The settings store can switch it off or size it too ("cache.enabled" 0, "cache.megabytes").
    engine::SettingsStore& settings = engine::SettingsStore::Device();
    // A missing setting reads as 1, so the cache is on unless the option or a stored 0 turns it
    // off. Returning here leaves it unopened.
    if (m_options.noCache || settings.GetInt(kCacheEnabledKey, 1) == 0) return;
    // Sizes are kept in megabytes, and a shift by 20 bits converts to and from bytes. Zero or a
    // negative setting becomes 1 MB. The cast to 64 bits comes before the shift because 2048 MB
    // would already overflow an int.
    const int megabytes = settings.GetInt(kCacheMegabytesKey, static_cast<int>(engine::DiskCache::kDefaultMaxBytes >> 20));
    engine::DiskCache::Shared().Open(engine::DataFolder::Path() / "cache", static_cast<std::uint64_t>(std::max(megabytes, 1)) << 20);
}

int Program::RunFrames() {
    // Headless runs use the virtual clock (1/60 s per frame) and make what loads need within the
    // frame; a window runs on real time and loads in the background.
    engine::Engine engine(engine::Engine::Options{m_options.headless, 1.f / 60.f, !m_options.headless});
    engine.AddSystem<engine::PhysicsSystem>();
    engine.AddSystem<engine::AnimationSystem>();
    engine.AddSystem<engine::TweenSystem>();
    engine.AddSystem<engine::AudioSystem>(m_options.headless ? engine::AudioSystem::Output::None
                                                             : engine::AudioSystem::Output::Device);
    engine::RegisterCoreComponents();
    engine::AudioSystem::RegisterComponents();
    engine::RegisterAnimComponents();
    engine::RegisterMediaComponents();
    engine::novel::RegisterNovelComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterWebComponents();
    // Installing and loading are separate passes, so a module's Load can count on the systems and
    // components of every other module.
    for (auto& module : m_modules) module->Install(engine, m_options);
    for (auto& module : m_modules) {
        if (!module->Load(engine)) {
            engine::Log::Error("cannot start: what the program needs for the whole run did not load");
            // Stopping here or at the scene load below skips Finish for all modules.
            return 1;
        }
    }
    if (!engine.Scenes().LoadSceneNow(m_options.scene)) {
        engine::Log::Error("cannot start: scene '{}' did not load", m_options.scene);
        return 1;
    }
    engine::Log::Info("running scene '{}'{}", m_options.scene,
                      m_options.frames > 0 ? " for " + std::to_string(m_options.frames) + " frames" : "");
    // A negative count runs until a quit is requested; a count of 3 runs frames 0, 1 and 2. A quit
    // that is already pending prevents even the first frame.
    for (int frame = 0; m_options.frames < 0 || frame < m_options.frames; ++frame) {
        if (engine::SystemServices::QuitRequested()) break;
        engine.Frame();
    }
    int exitCode = 0;
    for (auto& module : m_modules) {
        // Every module is finished even after one has failed, and the first non-zero code wins:
        // results 0, 3 and 5 give 3.
        if (int code = module->Finish(engine); code != 0 && exitCode == 0) exitCode = code;
    }
    engine::Log::Info("stopped after {} frames", engine::Time::FrameCount());
    return exitCode;
}

} // namespace lumivale
