// Stage 1 of the flight game flown from its fade-in to the goal line by the recorded drag path:
//   headless  the simulation alone (virtual clock, no drawing), as fast as it goes, against real time;
//   window    the main thread's CPU time per frame at 1920x1080 in a window, drawn by the SDL renderer
//             the environment picks (SDL_RENDER_DRIVER=opengl under `xvfb-run -s "-screen 0 1920x1080x24 +extension GLX"`).
// Run: flight_bench [headless|window]... (both by default).

#include "game/app/Names.h"
#include "game/app/PersistentManagers.h"
#include "game/app/RegisterGameComponents.h"
#include "game/skydrift/CGamePipeLineManager.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/DriverScript.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/WindowRenderDevice.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Skydrift::CGamePipeLineManager;

double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The flight scene on the given output, with the stage-1 drag path queued; null when it cannot start.
struct Flight {
    engine::Engine engine{engine::Engine::Options{true, 1.f / 60.f}};
    engine::AutomationDriver* driver = nullptr;

    explicit Flight(std::unique_ptr<engine::RenderDevice> device) {
        engine.AddSystem<engine::PhysicsSystem>();
        engine.AddSystem<engine::AnimationSystem>();
        engine.AddSystem<engine::TweenSystem>();
        // Without output, as the program runs headless; the scene's load prepares its music.
        engine.AddSystem<engine::AudioSystem>(engine::AudioSystem::Output::None);
        engine.AddSystem<engine::RenderSystem>(std::move(device));
        engine.AddSystem<engine::InputSystem>();
        engine.AddSystem<engine::UiSystem>();
        RegisterGameComponents();
        engine::FontLibrary::Instance().PrependDirectory((engine::ContentFolder::Path() / "fonts").string());
        engine::SpriteLibrary::Instance().LoadDirectory((engine::ContentFolder::Path() / "art").string());
        std::vector<engine::DriverStep> steps;
        std::string error;
        CGamePipeLineManager::Instance().m_CurState = CGamePipeLineManager::eState::NONE;
        if (!PersistentManagers::Load() || !engine::DriverScript::Load(LUMIVALE_STAGE_DRIVE, steps, error) ||
            !engine.Scenes().LoadSceneNow(Names::ADDRESS_EP01_GAME)) {
            std::fprintf(stderr, "the flight scene did not start %s\n", error.c_str());
            return;
        }
        driver = &engine.AddSystem<engine::AutomationDriver>(std::move(steps), "Stage1Clear.drive");
    }
    bool Won() const { return CGamePipeLineManager::Instance().m_CurState == CGamePipeLineManager::eState::SUCCESS; }
};

int Headless() {
    constexpr int kRuns = 7;
    std::vector<double> ratios, cpuRatios;
    for (int run = 0; run < kRuns; ++run) {
        Flight flight(std::make_unique<engine::NullRenderDevice>(1920, 1080));
        if (!flight.driver) return 1;
        int frames = 0;
        auto start = Clock::now();
        double cpuStart = ThreadCpuMilliseconds();
        while (!flight.Won() && frames < 60 * 120) {
            flight.engine.Frame();
            ++frames;
        }
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        double cpu = (ThreadCpuMilliseconds() - cpuStart) / 1e3;
        if (!flight.Won()) {
            std::fprintf(stderr, "headless: the stage was not won (%s)\n", flight.driver->Failure().c_str());
            return 1;
        }
        double game = frames / 60.0;
        ratios.push_back(game / wall);
        cpuRatios.push_back(game / cpu);
        std::printf("headless run %d: %.1f s of play in %.1f ms wall (%.1f ms main-thread CPU): %.0fx real time (%.0fx by CPU)\n",
                    run + 1, game, wall * 1e3, cpu * 1e3, game / wall, game / cpu);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    // On a busy machine the wall clock also counts the time other programs had the core.
    std::printf("headless: median %.0fx real time by the wall clock, %.0fx by main-thread CPU (goal: at least 1000x)\n",
                ratios[kRuns / 2], cpuRatios[kRuns / 2]);
    return 0;
}

int Window() {
    engine::WindowOptions options;
    options.width = 1920;
    options.height = 1080;
    options.vsync = false;
    options.resizable = false;
    options.paceFrames = false;
    std::string error;
    auto device = engine::WindowRenderDevice::Create(options, error);
    if (!device) {
        std::fprintf(stderr, "window: no window (%s); run under xvfb-run\n", error.c_str());
        return 1;
    }
    std::string renderer = device->RendererName();
    Flight flight(std::move(device));
    if (!flight.driver) return 1;
    std::vector<double> cpu;
    while (!flight.Won() && cpu.size() < 60 * 120) {
        double before = ThreadCpuMilliseconds();
        flight.engine.Frame();
        cpu.push_back(ThreadCpuMilliseconds() - before);
    }
    // The first seconds paint the art and upload it; the figures are of the frames of play.
    std::vector<double> play(cpu.begin() + std::min<std::size_t>(cpu.size(), 240), cpu.end());
    if (play.empty()) return 1;
    double mean = std::accumulate(play.begin(), play.end(), 0.0) / play.size();
    std::sort(play.begin(), play.end());
    auto at = [&](double q) { return play[static_cast<std::size_t>(q * (play.size() - 1))]; };
    std::printf("window (%s renderer, 1920x1080, %zu frames of play%s): main-thread CPU per frame mean %.2f ms, "
                "median %.2f, p95 %.2f, p99 %.2f, max %.2f (goal: under 8 ms)\n",
                renderer.c_str(), play.size(), flight.Won() ? ", stage won" : ", stage NOT won", mean, at(0.5), at(0.95), at(0.99),
                play.back());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetLevel(engine::Log::Level::Warn);
    constexpr const char* kUsage =
        "usage: flight_bench [headless|window]...\n"
        "  headless  stage 1 simulated without drawing: how much faster than real time (goal: 1000x)\n"
        "  window    the frame's main-thread CPU at 1920x1080 in a window (goal: under 8 ms);\n"
        "            run under xvfb-run -a -s \"-screen 0 1920x1080x24\"\n"
        "Both run when none is named.\n";
    std::vector<std::string> modes(argv + 1, argv + argc);
    if (modes.empty()) modes = {"headless", "window"};
    for (const auto& mode : modes) {
        if (mode == "--help" || mode == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (mode != "headless" && mode != "window") {
            std::fprintf(stderr, "flight_bench: unknown mode '%s'\n%s", mode.c_str(), kUsage);
            return 2;
        }
    }
    int status = 0;
    for (const auto& mode : modes) status |= mode == "headless" ? Headless() : Window();
    return status;
}
