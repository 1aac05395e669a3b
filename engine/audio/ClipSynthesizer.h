#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRecipe.h"

#include <memory>

namespace engine {

// Renders a recipe into a clip. Mono unless a track is panned.
class ClipSynthesizer {
public:
    // Longest clip a recipe may make; longer ones are refused as bad data (std::runtime_error).
    static constexpr double kMaxSeconds = 600;

    static std::shared_ptr<AudioClip> Synthesize(const ClipRecipe& recipe);
};

} // namespace engine
