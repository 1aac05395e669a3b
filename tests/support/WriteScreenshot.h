#pragma once

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

#include <iostream>
#include <string>

// Writes the next frame to `file` as a PNG; false (and why, on stderr) when it could not be written.
inline bool WriteScreenshot(engine::Engine& engine, const std::string& file) {
    bool written = false;
    engine::RenderSystem::Current()->RequestScreenshot(file, [&](bool ok, const std::string& why) {
        written = ok;
        if (!ok) std::cerr << file << ": " << why << "\n";
    });
    engine.Frame();
    return written;
}
