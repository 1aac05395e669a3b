#pragma once

#include <string>

namespace engine {

class Engine;

struct PresentationOptions {
    bool headless = true;        // the null backend: no window, offscreen drawing for screenshots
    int width = 1920;            // window (or offscreen) size in pixels
    int height = 1080;
    bool fullScreen = false;
    bool vsync = true;
    std::string title = "Lumivale";
    std::string contentDirectory;  // art from <dir>/art, fonts from <dir>/fonts; empty: none
};

// Adds rendering, input and UI to the engine, in the order the frame needs them (window events,
// then input, then pointer events), registers their components and loads the art.
// False (with `error`) when the window cannot be opened.
bool InstallPresentation(Engine& engine, const PresentationOptions& options, std::string& error);

} // namespace engine
