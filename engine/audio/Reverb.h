#pragma once

#include "engine/audio/ClipRecipe.h"

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

// A small hall: eight damped feedback combs in parallel, then four allpasses, per ear, the right
// ear's delays a little longer for width. Mono in, stereo out.
class Reverb {
public:
    explicit Reverb(const ClipRecipe::Room& room);

    // Seconds until the room has died away (-60 dB).
    static double TailSeconds(const ClipRecipe::Room& room);

    // Adds the room's answer to `send` (frames of `channels`, the tracks' sends) into `mix`. A loop's end
    // is run through first, unheard, so that it rings on into the loop's start.
    void Add(const std::vector<float>& send, int channels, std::vector<float>& mix, bool loop);

private:
    struct Delay {
        std::vector<float> line;
        std::size_t at = 0;
        float low = 0;  // the comb's damping state
    };
    static constexpr std::size_t kCombs = 8;
    static constexpr std::size_t kAllpasses = 4;

    float Process(float input, int ear);

    std::array<std::array<Delay, kCombs>, 2> m_combs;
    std::array<std::array<Delay, kAllpasses>, 2> m_allpasses;
    ClipRecipe::Room m_room;
    float m_feedback;
    float m_damping;
};

} // namespace engine
