/*
 * Sets up drawing, input and UI for an engine. It creates an offscreen or a window device, gives
 * it to the render system, adds the input and UI systems after it, registers the components and
 * then loads fonts and art. The device comes first because a window that cannot be opened is the
 * one case that returns false, and the engine has no new systems at that point. Trouble with fonts
 * or art is only logged, and the call still succeeds.
 */
#include "engine/ui/Presentation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/WindowRenderDevice.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

#include <filesystem>

namespace engine {

bool InstallPresentation(Engine& engine, const PresentationOptions& options, std::string& error) {
    std::unique_ptr<RenderDevice> device;
    if (options.headless) {
        device = std::make_unique<NullRenderDevice>(options.width, options.height);
    } else {
        WindowOptions window;
        window.title = options.title;
        window.width = options.width;
        window.height = options.height;
        window.fullScreen = options.fullScreen;
        window.vsync = options.vsync;
        device = WindowRenderDevice::Create(window, error);
        if (!device) {
            error = "cannot open a window: " + error;
            return false;
        }
    }
    engine.AddSystem<RenderSystem>(std::move(device));
    engine.AddSystem<InputSystem>();
    engine.AddSystem<UiSystem>();
    RegisterRenderComponents();
    RegisterUiComponents();

    if (!options.contentDirectory.empty()) {
        std::filesystem::path content(options.contentDirectory);
        FontLibrary::Instance().PrependDirectory((content / "fonts").string());
        // A content directory without an art folder is accepted silently; the warning is for a
        // folder that exists but does not load fully.
        if (std::filesystem::is_directory(content / "art") && !SpriteLibrary::Instance().LoadDirectory((content / "art").string()))
            Log::Warn("some art recipes under {} could not be read", (content / "art").string());
    }
    if (!FontLibrary::Instance().Available()) Log::Warn("no font could be opened: texts will not show");
    return true;
}

} // namespace engine
