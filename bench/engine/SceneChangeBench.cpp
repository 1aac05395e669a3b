// What a player feels of the art and music being made: how long a scene showing a 2340×1080 story
// background takes to its first frame, the main thread's longest frame while the game changes to a
// scene with five backgrounds and eight music pieces (one played), how long clips take to load, and
// the peak memory of that flight-like scene. Each figure cold (empty cache) and warm (cache filled).
// Frames run on the real clock with background loading, drawn offscreen every frame, as a window
// would have them.
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AssetNeeds.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DiskCache.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Presentation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::vector<std::string> kBackgrounds{"bg/hill", "bg/bakery", "bg/town_square", "bg/lantern_row_rain", "bg/festival_stage"};
// The flight game's five stage pieces and three endless-mode pieces.
const std::vector<std::string> kFlightMusic{"flight_theme",      "flight_dusk",       "flight_subway",    "flight_heart_sky",
                                            "flight_magic_sky", "endless_skyline", "endless_starlight", "endless_tailwind"};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A sound manager's part: names its music and plays the first piece when the scene starts.
class MusicBoard : public Behaviour {
public:
    std::vector<std::string> music;
    bool keepAll = false;  // every piece in memory, as clip fields held them before
    void Fields(FieldVisitor& v) override {
        v.Field("music", music);
        v.Field("keepAll", keepAll);
    }
    void DeclareAssets(AssetNeeds& needs) const override {
        for (const auto& name : music) keepAll ? needs.Clip(name) : needs.Music(name);
    }
    void Start() override {
        if (!music.empty()) GetComponent<AudioSource>()->PlayWhenReady(music.front());
    }
};

// The first background covers the screen; the others are thumbnails along the bottom (as on a
// chapter's map), so that the software renderer's drawing does not hide what loading costs.
json Picture(std::size_t index, const std::string& sprite) {
    json rect = index == 0 ? json{{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}
                           : json{{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
                                  {"anchoredPosition", {40.0 + 460.0 * (index - 1), 40}}, {"sizeDelta", {440, 203}}};
    return {{"name", "Picture " + std::to_string(index)},
            {"components", {{{"type", "RectTransform"}, {"fields", rect}}, {{"type", "Image"}, {"fields", {{"sprite", sprite}, {"raycastTarget", false}}}}}}};
}

json SceneOf(const std::vector<std::string>& backgrounds, const std::vector<std::string>& music, bool keepAll) {
    json roots = json::array();
    if (!backgrounds.empty()) {
        json canvas = {{"name", "Canvas"},
                       {"components", {{{"type", "Canvas"}}, {{"type", "CanvasScaler"}, {"fields", {{"referenceResolution", {1920, 1080}}}}}}},
                       {"children", json::array()}};
        for (std::size_t i = 0; i < backgrounds.size(); ++i) canvas["children"].push_back(Picture(i, backgrounds[i]));
        roots.push_back(canvas);
    }
    if (!music.empty())
        roots.push_back({{"name", "Sound"},
                         {"components",
                          {{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}, {"loop", true}}}},
                           {{"type", "MusicBoard"}, {"fields", {{"music", music}, {"keepAll", keepAll}}}}}}});
    return {{"roots", roots}};
}

struct Timing {
    double firstFrameMs = 0;  // from the request to the end of the first frame that shows the scene
    double longestFrameMs = 0;
    double settledFrameMs = 0;  // the median of the frames after, for comparison
    double musicMs = 0;       // from the request until the music is heard
};

class Bench {
public:
    explicit Bench(const fs::path& folder) : m_folder(folder) {
        Log::SetLevel(Log::Level::Warn);
        ComponentRegistry::Instance().Register<MusicBoard>("MusicBoard");
        m_engine.AddSystem<AudioSystem>(AudioSystem::Output::None);
        AudioSystem::RegisterComponents();
        PresentationOptions options;
        options.contentDirectory = ContentFolder::Path().string();
        std::string error;
        if (!InstallPresentation(m_engine, options, error)) std::fprintf(stderr, "%s\n", error.c_str());
        static_cast<NullRenderDevice&>(RenderSystem::Current()->Device()).SetAlwaysDraw(true);
        WriteScene("Empty", SceneOf({}, {}, false));
        WriteScene("Story", SceneOf({"bg/tilda_room"}, {}, false));
        WriteScene("Flight", SceneOf(kBackgrounds, kFlightMusic, false));
        m_engine.Scenes().LoadSceneNow("Empty");
    }

    void WriteScene(const std::string& key, const json& scene) {
        const fs::path file = m_folder / (key + ".json");
        std::ofstream(file) << scene.dump();
        m_engine.Scenes().Registry().RegisterFile(key, file);
    }

    // Back to an empty scene with no picture in memory; the disk cache stays as it is.
    void Forget() {
        m_engine.Scenes().LoadSceneNow("Empty");
        m_engine.RunFrames(2);
        SpriteLibrary::Instance().Clear();
        SpriteLibrary::Instance().LoadDirectory((ContentFolder::Path() / "art").string());
    }

    Timing Change(const std::string& key) {
        Timing timing;
        const auto start = Clock::now();
        auto op = m_engine.Scenes().LoadScene(key);
        bool shown = false;
        AudioSource* music = nullptr;
        for (int frame = 0; frame < 100000; ++frame) {
            const auto before = Clock::now();
            m_engine.Frame();
            const auto after = Clock::now();
            timing.longestFrameMs = std::max(timing.longestFrameMs, Milliseconds(after - before));
            if (op->IsDone() && !shown) {
                // The frame after activation is the first to draw the new scene.
                m_engine.Frame();
                timing.firstFrameMs = Milliseconds(Clock::now() - start);
                timing.longestFrameMs = std::max(timing.longestFrameMs, Milliseconds(Clock::now() - after));
                shown = true;
                if (GameObject* sound = GameObject::Find("Sound")) music = sound->GetComponent<AudioSource>();
                if (!music) break;
            }
            if (music && music->Time() > 0) {
                timing.musicMs = Milliseconds(Clock::now() - start);
                break;
            }
        }
        // A few more frames, in which nothing may stall either.
        std::vector<double> settled;
        for (int frame = 0; frame < 30; ++frame) {
            const auto before = Clock::now();
            m_engine.Frame();
            settled.push_back(Milliseconds(Clock::now() - before));
            timing.longestFrameMs = std::max(timing.longestFrameMs, settled.back());
        }
        std::nth_element(settled.begin(), settled.begin() + 15, settled.end());
        timing.settledFrameMs = settled[15];
        return timing;
    }

private:
    fs::path m_folder;
    Engine m_engine{Engine::Options{false, 1.f / 60.f, true}};
};

void Print(const char* what, const Timing& t) {
    std::printf("%-42s first frame %8.1f ms   longest frame %6.1f ms (settled %5.1f ms)", what, t.firstFrameMs,
                t.longestFrameMs, t.settledFrameMs);
    if (t.musicMs > 0) std::printf("   music heard %8.1f ms", t.musicMs);
    std::printf("\n");
}

void ClipLoads(const fs::path& cacheFolder) {
    DiskCache::Shared().Open(cacheFolder);
    for (const char* name : {"story_morning", "flight_dusk", "endless_skyline", "coin"}) {
        double ms[2];
        for (int warm = 0; warm < 2; ++warm) {
            AudioClipLibrary library(ContentFolder::Path() / "audio");
            const auto start = Clock::now();
            auto job = library.Load(name);
            job->Finish();
            ms[warm] = Milliseconds(Clock::now() - start);
        }
        std::printf("clip %-20s load cold %7.1f ms   warm %6.1f ms\n", name, ms[0], ms[1]);
    }
}

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return 0;
}

// One flight-like scene load in a process of its own, so that its peak is its own.
int MemoryRun(const std::string& mode, const fs::path& folder) {
    Log::SetLevel(Log::Level::Warn);
    if (mode != "held-no-cache") DiskCache::Shared().Open(folder / "cache");
    const long before = StatusKilobytes("VmRSS:");
    ComponentRegistry::Instance().Register<MusicBoard>("MusicBoard");
    Engine engine{Engine::Options{false, 1.f / 60.f, true}};
    engine.AddSystem<AudioSystem>(AudioSystem::Output::None);
    AudioSystem::RegisterComponents();
    const fs::path file = folder / ("Flight-" + mode + ".json");
    std::ofstream(file) << SceneOf({}, kFlightMusic, mode == "held-no-cache").dump();
    engine.Scenes().Registry().RegisterFile("Flight", file);
    auto op = engine.Scenes().LoadScene("Flight");
    AudioSource* music = nullptr;
    while (!music || music->Time() < 0.5f) {
        engine.Frame();
        if (op->IsDone() && !music) music = GameObject::Find("Sound")->GetComponent<AudioSource>();
    }
    std::printf("flight-like scene, %-26s peak %7.1f MB   after load %7.1f MB\n", mode.c_str(),
                (StatusKilobytes("VmHWM:") - before) / 1024.0, (StatusKilobytes("VmRSS:") - before) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_RENDER_DRIVER", "software", 0);
    const fs::path folder = fs::temp_directory_path() / ("lumivale-scene-bench-" + std::to_string(getpid()));
    if (argc == 4 && std::string(argv[1]) == "--memory") return MemoryRun(argv[2], argv[3]);
    fs::create_directories(folder);

    // Memory first, each in a fresh process: the pieces as clip fields held them (no cache), then
    // as named music with the cache empty and filled.
    for (const char* mode : {"held-no-cache", "named-music-cold", "named-music-warm"}) {
        const std::string command = std::string("'") + argv[0] + "' --memory " + mode + " '" + folder.string() + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "memory run %s failed\n", mode);
    }
    fs::remove_all(folder / "cache");
    {
        Bench bench(folder);
        DiskCache::Shared().Open(folder / "cache-story");
        Print("story background, cold", bench.Change("Story"));
        bench.Forget();
        Print("story background, warm", bench.Change("Story"));
        bench.Forget();
        DiskCache::Shared().Open(folder / "cache-flight");
        Print("5 backgrounds + 8 music pieces, cold", bench.Change("Flight"));
        bench.Forget();
        Print("5 backgrounds + 8 music pieces, warm", bench.Change("Flight"));
        DiskCache::Shared().Close();
        bench.Forget();
        Print("5 backgrounds + 8 music pieces, no cache", bench.Change("Flight"));
    }
    ClipLoads(folder / "cache-clips");
    DiskCache::Shared().Close();
    fs::remove_all(folder);
    return 0;
}
