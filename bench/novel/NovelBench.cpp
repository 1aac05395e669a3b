// The novel engine at chapter scale: parsing 40 chapter-sized scripts (about 300 lines each, like a
// whole episode) and one headless frame of the dialogue box while a line is being revealed.
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskScheduler.h"
#include "engine/novel/Cast.h"
#include "engine/novel/CommandRegistry.h"
#include "engine/novel/NovelEngine.h"
#include "engine/novel/ScriptParser.h"
#include "engine/ui/Presentation.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;
using namespace engine::novel;

const char* kCast = R"({
  "characters": {
    "tilda": {"name": "Tilda", "color": "#e57a96", "expressions": {"neutral": "a", "smile": "b", "sad": "c"}},
    "picco": {"name": "Picco", "color": "#6fb0de", "expressions": {"neutral": "d", "happy": "e"}},
    "gran": {"name": "Gran", "color": "#c98a74", "expressions": {"neutral": "f"}}
  },
  "backgrounds": {"hill": "g", "bakery": "h", "attic": "i"}
})";

// About 300 lines of a chapter: mostly dialogue and narration, with the stage, sound, a menu,
// conditions and variables a real chapter uses.
std::string Chapter() {
    std::string text = "# A chapter\n@bg hill fade 1.5\n@music story_morning 2\n";
    for (int scene = 0; scene < 12; ++scene) {
        text += "@show tilda smile at left slide\n@show picco at right\n";
        for (int line = 0; line < 8; ++line) {
            text += "tilda: Morning on the hill, and the grass is still wet with dew; she counts the steps to the oak.\n";
            text += "picco happy: Til! Til! Crumbs first, then the view, then more crumbs. That's the rule.\n";
            text += "The wind turns over the lake and brings the smell of bread up from the town.\n";
        }
        text += "@choice \"Laugh\" goto laugh" + std::to_string(scene) + "\n";
        text += "@choice \"Sigh\" goto sigh" + std::to_string(scene) + " if trust > 1\n";
        text += "@label laugh" + std::to_string(scene) + "\n@set trust += 1\n@goto after" + std::to_string(scene) + "\n";
        text += "@label sigh" + std::to_string(scene) + "\ntilda sad: Fine.\n@label after" + std::to_string(scene) + "\n";
        text += "@if trust >= 2 and not told\ngran: You two are up early.\n@else\ngran: Breakfast!\n@endif\n";
    }
    return text;
}

void BM_ParseFortyChapters(benchmark::State& state) {
    Cast cast = Cast::FromJson(kCast, "cast.json");
    std::string text = Chapter();
    int lines = 0;
    for (char c : text) lines += c == '\n';
    ScriptParser parser(cast, CommandRegistry::Instance());
    for (auto _ : state) {
        for (int chapter = 0; chapter < 40; ++chapter) {
            auto playlist = parser.Parse(text, "EP01" + std::to_string(chapter), "chapter.novel");
            benchmark::DoNotOptimize(playlist);
        }
    }
    state.counters["lines_per_script"] = lines;
}
BENCHMARK(BM_ParseFortyChapters)->Unit(benchmark::kMillisecond);

void BM_DialogueFrameHeadless(benchmark::State& state) {
    Engine engine;
    std::string error;
    PresentationOptions options;
    options.contentDirectory = ContentFolder::Path().string();
    InstallPresentation(engine, options, error);
    NovelEngine& novel = NovelEngine::Get();
    bool ready = false;
    TaskScheduler::Instance()->Start([](NovelEngine& n, bool& flag) -> Task {
        co_await n.Initialize();
        flag = true;
    }(novel, ready));
    engine.RunUntil([&] { return ready; }, 10);
    novel.Root()->SetActive(true);
    ReaderSettings settings = novel.Settings();
    settings.textSpeed = ReaderSettings::kMinTextSpeed;  // the line stays in its reveal for the whole run
    novel.SetSettings(settings);
    auto playlist = ScriptParser(novel.GetCast(), CommandRegistry::Instance())
                        .Parse("@bg demo_harbor cut\n@show mira at left cut\n@show bram at right cut\n"
                               "mira smile: " + std::string(1500, 'a') + "\n",
                               "bench", "bench.novel");
    novel.Player().Play(playlist, 0);
    engine.RunFrames(10);
    for (auto _ : state) engine.Frame();
    state.counters["revealed"] = novel.Player().VisibleCharacters();
}
// A fixed count: the line (1,500 characters at 10 a second) is still being revealed at the last frame.
BENCHMARK(BM_DialogueFrameHeadless)->Unit(benchmark::kMicrosecond)->Iterations(6000);

} // namespace
