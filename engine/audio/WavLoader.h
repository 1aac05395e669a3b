#pragma once

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Reads a WAV file into a clip at the engine's sample rate; more than two channels are mixed down to stereo.
class WavLoader {
public:
    // Throws std::runtime_error naming the file and what is wrong with it.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, const std::string& name);
};

} // namespace engine
