// Renders moments of a film to PNG files (headless), to look at how it came out.

#include "tests/support/WriteScreenshot.h"

#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <vector>

// Returns 1 when the presentation cannot be installed or the film does not start. A picture that
// cannot be written is only left out of the printed list, and the result stays 0.
int main(int argc, char** argv) {
    CLI::App app{"Renders moments of a film of content/video to PNG files."};
    std::string film = "opening";
    std::vector<float> times{1, 5, 10, 15, 20};
    std::string outDir = ".";
    std::string content = LUMIVALE_SOURCE_CONTENT;
    int width = 1920, height = 1080;
    app.add_option("--film", film, "film name or address")->capture_default_str();
    app.add_option("--times", times, "seconds into the film")->capture_default_str();
    app.add_option("--out-dir", outDir, "where the PNG files go")->capture_default_str();
    app.add_option("--content", content, "content folder")->capture_default_str();
    app.add_option("--width", width)->capture_default_str();
    app.add_option("--height", height)->capture_default_str();
    // The macro returns from main by itself on a bad option or on --help.
    CLI11_PARSE(app, argc, argv);

    engine::ContentFolder::SetPath(content);
    engine::Engine engine(engine::Engine::Options{true, 1.f / 30});
    engine::PresentationOptions options;
    options.width = width;
    options.height = height;
    options.contentDirectory = content;
    std::string error;
    if (!engine::InstallPresentation(engine, options, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    engine.Scenes().CreateScene("Film");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    engine::GameObject* area = engine::GameObject::Create("Film");
    area->GetTransform()->SetParent(canvas->GetTransform(), false);
    area->AddComponent<engine::RectTransform>()->Stretch();
    auto* player = area->AddComponent<engine::VideoPlayer>();
    engine.Frame();
    player->Play(film);
    engine.Frame();
    // A film that is unknown or cannot be read leaves the player idle, with the reason in
    // LastError().
    if (!player->IsPlaying()) {
        std::cerr << "the film does not play: " << player->LastError() << "\n";
        return 1;
    }
    // The film only runs forward, so the times should ascend. Frames are 1/30 s long and the
    // margin is half of that, which stops at the nearest frame: for 1 s, frame time 0.967 is still
    // too early and 1.0 ends the loop. It also ends when the film does.
    for (float at : times) {
        while (player->IsPlaying() && player->Time() + 1.f / 60 < at) engine.Frame();
        // The time is written in tenths of a second, cut off: 5 gives opening-50.png and 2.5 gives
        // opening-25.png. Times within the same tenth share one file name.
        std::string path = (std::filesystem::path(outDir) / (film + "-" + std::to_string(static_cast<int>(at * 10)) + ".png")).string();
        if (WriteScreenshot(engine, path)) std::cout << path << " at " << player->Time() << " s\n";
    }
    return 0;
}
