#pragma once

#include "apps/lumivale/ProgramModule.h"
#include "apps/lumivale/ProgramOptions.h"

#include <memory>
#include <vector>

namespace lumivale {

// The game program: reads the command line, sets up the engine and its modules, loads the first
// scene and runs frames until the frame count is reached or a quit is requested.
class Program {
public:
    Program();
    void AddModule(std::unique_ptr<ProgramModule> module);
    // The process exit code.
    int Run(int argc, char** argv);

private:
    static constexpr const char* kCacheEnabledKey = "cache.enabled";
    static constexpr const char* kCacheMegabytesKey = "cache.megabytes";

    void AddOptions(CLI::App& app);
    // Painted art and rendered sound are kept in the data folder unless switched off.
    void OpenCache();
    int RunFrames();

    ProgramOptions m_options;
    std::vector<std::unique_ptr<ProgramModule>> m_modules;
};

} // namespace lumivale
