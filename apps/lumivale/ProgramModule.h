#pragma once

#include "apps/lumivale/ProgramOptions.h"

#include <CLI/CLI.hpp>

namespace engine {
class Engine;
}

namespace lumivale {

// A part of the program that brings its own command-line options and joins the engine
// (presentation, automation, screenshots, ...). Modules are called in the order they were added.
class ProgramModule {
public:
    virtual ~ProgramModule() = default;
    virtual void AddOptions(CLI::App&) {}
    // After the engine exists and before the first scene loads: register components, add systems.
    virtual void Install(engine::Engine&, const ProgramOptions&) {}
    // After every module is installed and before the first scene: load what lives for the whole run.
    // False stops the program (the module has logged why).
    virtual bool Load(engine::Engine&) { return true; }
    // After the last frame, while the scene still exists; a non-zero result becomes the exit code.
    virtual int Finish(engine::Engine&) { return 0; }
};

} // namespace lumivale
