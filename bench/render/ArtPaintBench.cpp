// Paint time of the large shipped art recipes (backgrounds, the home map, wardrobe pictures, the
// party's frames), in milliseconds per picture. Pictures are painted lazily the first time they are
// drawn, so these figures are the hitch a scene pays when it first shows them.
//
//   render_art_bench                          # every recipe at least 256 x 256 pixels
//   render_art_bench --benchmark_filter=flight/bg/

#include "engine/core/ContentFolder.h"
#include "engine/core/Log.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/SpriteLibrary.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>

using namespace engine;

namespace {

void PaintRecipe(benchmark::State& state, const std::string& name) {
    SpriteLibrary& library = SpriteLibrary::Instance();
    const ArtRecipe expanded = ExpandArtRecipe(*library.Recipe(name), [&](const std::string& n) { return library.Recipe(n); });
    for (auto _ : state) {
        SDL_Surface* surface = ArtPainter::Paint(expanded);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
    state.counters["layers"] = static_cast<double>(expanded.layers.size());
    state.counters["pixels"] = static_cast<double>(expanded.width) * expanded.height;
}

} // namespace

int main(int argc, char** argv) {
    Log::SetLevel(Log::Level::Warn);
    SpriteLibrary& library = SpriteLibrary::Instance();
    library.LoadDirectory((ContentFolder::Path() / "art").string());
    std::vector<std::string> names = library.Names();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const ArtRecipe* recipe = library.Recipe(name);
        if (!recipe || recipe->width * recipe->height < 256 * 256) continue;
        benchmark::RegisterBenchmark(name.c_str(), PaintRecipe, name)->Unit(benchmark::kMillisecond)->Iterations(2);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
