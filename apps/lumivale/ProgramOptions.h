#pragma once

#include <filesystem>
#include <string>

namespace lumivale {

// What the command line asked for.
struct ProgramOptions {
    bool headless = false;
    int frames = -1;  // -1: until a quit is requested
    std::string scene = "S01_First";
    std::filesystem::path dataDir;     // empty: the platform's default
    std::filesystem::path contentDir;  // empty: the engine's default
    std::string logLevel = "info";
    std::string backendUrl;            // empty: the embedded backend
    bool noCache = false;              // make art and sound afresh instead of keeping them in the data folder
    int windowWidth = 1280;
    int windowHeight = 720;
};

} // namespace lumivale
