// Making the game's music from its recipes: clips are made when a scene first asks for them, so
// this is what a scene's load pays for each piece. Prints the time per clip and how many seconds of
// music one second of work makes.
#include "engine/audio/AudioClipLibrary.h"

#include <benchmark/benchmark.h>

namespace {

void MakeClip(benchmark::State& state, const char* file) {
    const auto path = std::filesystem::path(LUMIVALE_CONTENT_AUDIO) / file;
    double seconds = 0;
    for (auto _ : state) {
        auto clip = engine::AudioClipLibrary::LoadFile(path);
        seconds = clip->Length();
        benchmark::DoNotOptimize(clip);
    }
    state.counters["music_seconds_per_second"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// The longest piece (a sung song with guitar, strings and drums), a busy flight theme, a story cue and an effect.
BENCHMARK_CAPTURE(MakeClip, SingingSong, "song_balcony.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, EndlessSkyline, "endless_skyline.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, StoryNight, "story_night.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeClip, GachaDraw, "gacha_draw.json")->Unit(benchmark::kMillisecond);
