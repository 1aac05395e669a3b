// Frame cost with 2,000 sprites and 200 widgets at 1920×1080, in CPU milliseconds per frame:
// the SDL window backend (software renderer; run under Xvfb or SDL_VIDEODRIVER=offscreen), the null
// backend as it runs headless (layout, hit testing, no drawing), and the null backend drawing every
// frame offscreen (as it does for screenshots).

#include "engine/core/Behaviour.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WindowRenderDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace engine;

namespace {

// Turns its object a little every frame, so transforms change as in a running game.
class Spin : public Behaviour {
public:
    // A rate per second: at a frame time of 1/60 s, 30 turns the object by 0.5 a frame. BuildScene
    // replaces it with values from 10 to 49.
    float speed = 30;
    void Update() override { GetTransform()->SetLocalRotation(GetTransform()->LocalRotation() + speed * Time::DeltaTime()); }
};

// BuildScene cycles through these with i % 6, so that number must change if an entry is added or
// removed.
const char* kSprites[] = {"icon/star", "icon/coin", "icon/heart", "icon/flower", "world/cloud", "world/bird"};

// Fills the given scene with one camera, 2,000 spinning sprites and a canvas of labelled buttons.
// Sprites are referred to by name, and RunFrames loads the art directory before calling this.
void BuildScene(Scene* scene) {
    GameObject* cam = GameObject::Create("Camera", scene);
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 5.4f;
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = GameObject::Create("Sprite", scene);
        // A grid of 50 columns and 40 rows, from (-9, -5) to (9.13, 5.14). The steps of 0.37 and
        // 0.26 are smaller than the sprite size of 0.5, so neighbours overlap.
        go->GetTransform()->SetPosition({-9.f + (i % 50) * 0.37f, -5.f + (i / 50) * 0.26f, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(kSprites[i % 6]);
        r->size = {0.5f, 0.5f};
        // Since 6 is a multiple of 3, each sorting order always holds the same two sprites: order
        // 0 has the star and the flower.
        r->sortingOrder = i % 3;
        go->AddComponent<Spin>()->speed = 10.f + i % 40;
    }
    GameObject* canvas = GameObject::Create("Canvas", scene);
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    // 100 buttons with a label each: 200 widgets.
    for (int i = 0; i < 100; ++i) {
        GameObject* b = GameObject::Create("Button", scene);
        b->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* rt = b->AddComponent<RectTransform>();
        // Anchor and pivot share the top-left corner, so positions below count rightwards as
        // positive and downwards as negative.
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        // Ten by ten buttons. The last one starts at (1730, -965) and, being 180 by 90, ends at
        // 1910 across and 1055 down, just inside 1920 by 1080.
        rt->anchoredPosition = {20.f + (i % 10) * 190, -20.f - (i / 10) * 105};
        rt->sizeDelta = {180, 90};
        auto* image = b->AddComponent<Image>();
        image->SetSprite("ui/button");
        image->type = ImageType::Sliced;
        image->color = Color::FromRgba8(0xf7, 0xa8, 0xb8);
        b->AddComponent<Button>();
        GameObject* l = GameObject::Create("Label", scene);
        l->GetTransform()->SetParent(b->GetTransform(), false);
        auto* lrt = l->AddComponent<RectTransform>();
        lrt->Stretch();
        auto* text = l->AddComponent<Text>();
        text->text = "Item " + std::to_string(i);
        text->fontSize = 30;
    }
}

// Takes ownership of the device and passes it on to the render system. Each benchmark run builds
// its own engine and scene here, and only the frames inside the state loop are timed.
void RunFrames(benchmark::State& state, std::unique_ptr<RenderDevice> device) {
    Log::SetLevel(Log::Level::Warn);
    Engine engine(Engine::Options{true, 1.f / 60.f});
    // The reference is kept to read the statistics after the loop; it refers to a system added to
    // the local engine.
    auto& render = engine.AddSystem<RenderSystem>(std::move(device));
    engine.AddSystem<InputSystem>();
    engine.AddSystem<UiSystem>();
    SpriteLibrary::Instance().LoadDirectory((ContentFolder::Path() / "art").string());
    BuildScene(engine.Scenes().CreateScene("Bench"));
    engine.RunFrames(3);  // art painted, texts drawn once
    for (auto _ : state) engine.Frame();
    // Read once after the loop and not added up, so the counters do not grow with the number of
    // iterations.
    state.counters["quads"] = static_cast<double>(render.Stats().quads);
    state.counters["drawCalls"] = render.Stats().drawCalls;
}

// If no window can be made, this benchmark is skipped with the reason and the null backend ones
// can still run.
void BM_SdlBackend(benchmark::State& state) {
    std::string error;
    WindowOptions options;
    options.width = 1920;
    options.height = 1080;
    // Vertical sync and frame pacing are both off, since time spent waiting for the display would
    // otherwise count as frame cost.
    options.vsync = false;
    options.resizable = false;
    options.paceFrames = false;
    auto device = WindowRenderDevice::Create(options, error);
    if (!device) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    RunFrames(state, std::move(device));
}

void BM_NullBackend(benchmark::State& state) { RunFrames(state, std::make_unique<NullRenderDevice>(1920, 1080)); }

void BM_NullBackendDrawingEveryFrame(benchmark::State& state) {
    auto device = std::make_unique<NullRenderDevice>(1920, 1080);
    // Has to be set before the device is moved into RunFrames, after which this pointer is empty.
    device->SetAlwaysDraw(true);
    RunFrames(state, std::move(device));
}

} // namespace

// UseRealTime makes the library choose iteration counts by wall time instead of processor time.
BENCHMARK(BM_SdlBackend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NullBackend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NullBackendDrawingEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The renderer choice is made before any benchmark opens a window. The final 0 passed to setenv
// leaves a value already set in the environment untouched.
int main(int argc, char** argv) {
    // The software renderer gives the same figures everywhere (no GPU here).
    setenv("SDL_RENDER_DRIVER", "software", 0);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever is left over is a mistake and
    // ends the program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
