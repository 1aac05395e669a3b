// Mutated content files against the loaders: each case runs in a child process on the real engine
// (headless, drawing every frame), which must either load the file or refuse it with an error; a
// crash or a hang fails the test, and the file that did it is kept for the developer.
//
//   LUMIVALE_FUZZ_COUNT    cases to run (default 300)
//   LUMIVALE_FUZZ_SEED     first seed (default 1); case i uses seed + i, so a case can be run again
//   LUMIVALE_FUZZ_SECONDS  stop starting new cases after this long (default 150)
//   LUMIVALE_FUZZ_WORKERS  cases run at once (default 3)
//
// A new kind of content file (story scripts, screens) joins by adding a target to Targets().
#include "JsonMutator.h"

#include "tests/support/TempFolder.h"
#include "tools/content-check/ContentTypes.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/media/VideoLibrary.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Presentation.h"
#include "game/data/GameDataDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kLoaded = 10;
constexpr int kRefused = 11;
constexpr unsigned kCaseSeconds = 30;  // a case that takes longer hangs
constexpr int kFrames = 4;

// Where one worker's cases go: the content folder all share (with a scene and a template of the
// worker's own) and a folder of the worker's own for files that replace one of the content.
struct Slot {
    int index;
    fs::path content;
    fs::path own;
    std::string Suffix() const { return std::to_string(index); }
};

// One kind of content file: the file it starts from (below content/), where a slot's mutated copy
// goes, and how the game reads it. Run says whether it loaded.
struct Target {
    std::string name;
    std::string base;
    std::function<fs::path(const Slot&)> where;
    std::function<bool(engine::Engine&, const Slot&, const fs::path& file)> run;
};

bool LoadScene(engine::Engine& engine, const std::string& key) {
    if (!engine.Scenes().LoadSceneNow(key)) return false;
    engine.RunFrames(kFrames);
    return true;
}

std::vector<Target> Targets() {
    auto sceneFile = [](const Slot& s) { return s.content / "scenes" / ("Fuzz" + s.Suffix() + ".json"); };
    auto sceneRun = [](engine::Engine& e, const Slot& s, const fs::path&) { return LoadScene(e, "Fuzz" + s.Suffix()); };
    return {
        {"scene", "scenes/Gallery.json", sceneFile, sceneRun},
        {"scene", "scenes/Demo.json", sceneFile, sceneRun},
        {"template", "templates/Demo/Orb.json", [](const Slot& s) { return s.content / "templates" / ("Fuzz" + s.Suffix() + ".json"); },
         [](engine::Engine& e, const Slot& s, const fs::path&) {
             e.Scenes().CreateScene("Fuzz");
             const std::string name = "Fuzz" + s.Suffix();
             bool made = engine::Instantiate(name) && engine::Instantiate(name, engine::Vec3(1, 2), 30.f);
             e.RunFrames(kFrames);
             return made;
         }},
        {"art", "art/ui.json", [](const Slot& s) { return s.own / "art" / "ui.json"; },
         [](engine::Engine&, const Slot&, const fs::path& file) {
             auto& sprites = engine::SpriteLibrary::Instance();
             sprites.Clear();
             bool ok = sprites.LoadDirectory(file.parent_path().string());
             for (const auto& name : sprites.Names()) sprites.Find(name);  // paints each
             return ok;
         }},
        {"audio", "audio/click.json", [](const Slot& s) { return s.own / "click.json"; },
         [](engine::Engine&, const Slot&, const fs::path& file) {
             try {
                 return engine::AudioClipLibrary::LoadFile(file) != nullptr;
             } catch (const std::runtime_error&) {
                 return false;
             }
         }},
        {"film", "video/opening.json", [](const Slot& s) { return s.own / "content" / "video" / "opening.json"; },
         [](engine::Engine& e, const Slot& s, const fs::path&) {
             engine::ContentFolder::SetPath(s.own / "content");
             std::string error;
             if (!engine::VideoLibrary::Content().Find("opening", error)) return false;
             e.Scenes().CreateScene("Fuzz");
             auto* player = engine::GameObject::Create("Film")->AddComponent<engine::VideoPlayer>();
             player->film = "opening";
             player->Play();
             e.RunFrames(kFrames * 5);
             return true;
         }},
        {"game data", "gamedata/GameData.json", [](const Slot& s) { return s.own / "GameData.json"; },
         [](engine::Engine&, const Slot&, const fs::path& file) {
             std::vector<engine::LoadError> errors;
             return GameDataDocument::ReadFile(file, errors) != nullptr;
         }},
    };
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text) {
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << text;
}

// A folder of links to the entries of `from`, but real folders (of links) for those named in
// `opened`, so that files can be put in them.
void Mirror(const fs::path& from, const fs::path& to, const std::vector<std::string>& opened) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        if (std::find(opened.begin(), opened.end(), entry.path().filename().string()) != opened.end())
            Mirror(entry.path(), target, {});
        else
            fs::create_symlink(entry.path(), target);
    }
}

// In the child: the whole engine, as the game sets it up, then the target.
[[noreturn]] void RunChild(const Target& target, const Slot& slot, const fs::path& file) {
    alarm(kCaseSeconds);
    int code = kRefused;
    {
        engine::Engine engine(engine::Engine::Options{true, 1.f / 60.f});
        engine::PresentationOptions options;  // the art and fonts are loaded already
        options.width = 480;
        options.height = 270;
        std::string error;
        if (!engine::InstallPresentation(engine, options, error)) _exit(2);
        static_cast<engine::NullRenderDevice&>(engine.GetSystem<engine::RenderSystem>()->Device()).SetAlwaysDraw(true);
        engine.AddSystem<engine::PhysicsSystem>();
        engine.AddSystem<engine::TweenSystem>();
        engine.AddSystem<engine::AudioSystem>(engine::AudioSystem::Output::None);
        if (target.run(engine, slot, file)) code = kLoaded;
    }
    _exit(code);
}

int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

TEST(ContentFuzzTest, MutatedContentFilesLoadOrAreRefusedButNeverCrashOrHang) {
    const int count = EnvNumber("LUMIVALE_FUZZ_COUNT", 300);
    const int seed = EnvNumber("LUMIVALE_FUZZ_SEED", 1);
    const auto budget = std::chrono::seconds(EnvNumber("LUMIVALE_FUZZ_SECONDS", 150));
    const int workers = std::clamp(EnvNumber("LUMIVALE_FUZZ_WORKERS", 3), 1, 16);
    const fs::path real = engine::ContentFolder::Path();
    TempFolder folder;
    std::vector<Slot> slots;
    for (int i = 0; i < workers; ++i) {
        Slot slot{i, folder.Path() / "content", folder.Path() / ("worker" + std::to_string(i))};
        // The art target paints its file's sprites, with the shared palette.
        fs::create_directories(slot.own / "art");
        fs::create_symlink(real / "art" / "palette.json", slot.own / "art" / "palette.json");
        Mirror(real, slot.own / "content", {"video"});
        slots.push_back(slot);
    }
    Mirror(real, folder.Path() / "content", {"scenes", "templates"});
    const fs::path kept = fs::temp_directory_path() / "lumivale-fuzz-failures";

    // What every child needs and no case changes is made once, here: the types, the art and fonts,
    // the long music.
    engine::Log::SetLevel(engine::Log::Level::Off);
    engine::ContentFolder::SetPath(folder.Path() / "content");
    lumivale::RegisterContentTypes();
    engine::SpriteLibrary::Instance().LoadDirectory((real / "art").string());
    engine::FontLibrary::Instance().PrependDirectory((real / "fonts").string());
    engine::AudioClipLibrary::Content().Get("Jazz track 130920");

    struct Running {
        int slot;
        int seed;
        const Target* target;
        std::string mutated;
    };
    std::map<pid_t, Running> running;
    std::vector<int> freeSlots;
    for (int i = workers - 1; i >= 0; --i) freeSlots.push_back(i);
    const auto targets = Targets();
    int loaded = 0, refused = 0, crashed = 0, hung = 0, started = 0;
    const auto start = std::chrono::steady_clock::now();
    auto mayStart = [&] { return started < count && std::chrono::steady_clock::now() - start < budget; };
    while (mayStart() || !running.empty()) {
        while (mayStart() && !freeSlots.empty()) {
            const Slot& slot = slots[static_cast<std::size_t>(freeSlots.back())];
            const Target& target = targets[static_cast<std::size_t>(started) % targets.size()];
            const int caseSeed = seed + started++;
            std::string mutated = JsonMutator(static_cast<std::uint64_t>(caseSeed)).Mutate(ReadText(real / target.base));
            const fs::path file = target.where(slot);
            WriteText(file, mutated);
            std::fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) RunChild(target, slot, file);
            running[child] = {slot.index, caseSeed, &target, std::move(mutated)};
            freeSlots.pop_back();
        }
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        ASSERT_GT(done, 0);
        auto it = running.find(done);
        if (it == running.end()) continue;
        const Running finished = std::move(it->second);
        running.erase(it);
        freeSlots.push_back(finished.slot);
        if (WIFEXITED(status) && (WEXITSTATUS(status) == kLoaded || WEXITSTATUS(status) == kRefused)) {
            (WEXITSTATUS(status) == kLoaded ? loaded : refused)++;
            continue;
        }
        const bool timedOut = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
        (timedOut ? hung : crashed)++;
        fs::create_directories(kept);
        const fs::path copy = kept / ("case-" + std::to_string(finished.seed) + "-" + finished.target->name + ".json");
        WriteText(copy, finished.mutated);
        ADD_FAILURE() << (timedOut ? "hang" : "crash") << " (status " << status << ") on a mutated " << finished.target->base
                      << " (seed " << finished.seed << "), kept as " << copy.string();
    }
    engine::ContentFolder::SetPath(real);
    std::printf("content fuzz: %d cases (seeds %d..%d): %d loaded, %d refused with an error, %d crashed, %d hung\n", started, seed,
                seed + started - 1, loaded, refused, crashed, hung);
    EXPECT_GT(started, 0);
    EXPECT_EQ(crashed, 0);
    EXPECT_EQ(hung, 0);
}

} // namespace
