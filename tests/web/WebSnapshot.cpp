// Serves a sample page on a loopback port and writes the web view showing it to a PNG file.

#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "engine/web/EmbeddedWebView.h"

#include "LoopbackHttpServer.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <thread>

namespace {

// The server gives this page for whatever address is asked, so the rules link would show the same
// page again.
const char* kSample = R"(<html><head><title>Valley News — Spring festival</title></head><body>
<h1>Spring festival</h1>
<p>Tilda and her spirit bird are getting ready for the festival in the valley. Collect mind flowers in the
flight stages and bring them to the square before the lanterns are lit.</p>
<h2>What is new</h2>
<ul><li>Three new stages above the clouds</li><li>A lavender dress in the wardrobe</li>
<li>Double energy on the weekend</li></ul>
<p>Read the <a href="/rules.html">festival rules</a> before you start.</p>
<p><a href="lumivale://close">Back to the game</a></p>
</body></html>)";

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Shows a sample page (or --url) in the web view and writes a PNG file."};
    std::string out = "webview.png";
    std::string url;
    std::string content = engine::ContentFolder::Path().string();
    app.add_option("--out", out, "PNG file to write")->capture_default_str();
    app.add_option("--url", url, "page to show instead of the sample");
    app.add_option("--content", content, "content folder (fonts, art)")->capture_default_str();
    // The macro returns from main on a bad option and also after --help, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);

    LoopbackHttpServer server{[](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply(200, kSample, "text/html"); }};
    engine::Engine engine(engine::Engine::Options{true, 1.f / 60});
    engine::PresentationOptions options;
    options.contentDirectory = content;
    std::string error;
    // Without the presentation there is nothing to take a picture of, so the reason is printed and
    // the program stops before building a scene.
    if (!engine::InstallPresentation(engine, options, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    engine.Scenes().CreateScene("Web");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    engine::GameObject* area = engine::GameObject::Create("ViewerArea");
    area->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* rt = area->AddComponent<engine::RectTransform>();
    rt->Stretch();
    // On a stretched rectangle the negative sizes act as insets: the area is 480 narrower and 120
    // lower than the canvas.
    rt->sizeDelta = {-480, -120};
    auto* view = area->AddComponent<engine::EmbeddedWebView>();
    bool done = false;
    // The result is ignored on purpose of the flag: a load that failed has finished too, and its
    // error page goes into the picture.
    auto onFinished = view->onPageFinished.Subscribe([&](engine::EmbeddedWebView*, const engine::WebLoadResult&) { done = true; });
    view->Load(url.empty() ? server.Url("/news.html") : url);
    view->Show();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The page arrives while frames run, so the loop steps the engine. When the 20 seconds pass
    // without a finish, the picture is taken all the same and shows the view as it is.
    while (!done && std::chrono::steady_clock::now() < deadline) {
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The panel lays out its blocks in the frames after the finish, so the picture has to wait for
    // them.
    engine.RunFrames(3);
    bool written = false;
    // The callback writes to locals of main by reference, so it has to run before main returns.
    // The frame below gives it the chance; if it has not run by then, written is still false and
    // the exit code is 1.
    engine::RenderSystem::Current()->RequestScreenshot(out, [&](bool ok, const std::string& why) {
        written = ok;
        if (!ok) std::cerr << out << ": " << why << "\n";
    });
    engine.Frame();
    if (written) std::cout << out << "\n";
    return written ? 0 : 1;
}
