#pragma once

#include <filesystem>
#include <string>

namespace lumivale {

// What the command line asked for.
struct ProgramOptions {
    bool headless = false;
    int frames = -1;  // -1: until a quit is requested
    std::string scene = "Demo";
    std::filesystem::path dataDir;     // empty: the platform's default
    std::filesystem::path contentDir;  // empty: the engine's default
    std::string logLevel = "info";
    std::string backendUrl;            // empty: the embedded backend
    int windowWidth = 1280;
    int windowHeight = 720;
};

} // namespace lumivale
