/*
 * Makes simple clips and measures rendered sound for the audio tests. Clips come from a length in
 * seconds, which Frames turns into a sample count, and Render returns the mixer's output as left
 * and right samples in turn. LargestJump takes its range in frames, while Peak and Rms take theirs
 * in samples, so a caller with stereo data doubles the frame numbers for those two.
 */
#pragma once

#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace audiotest {

constexpr int kRate = engine::AudioClip::kSampleRate;

// Rounds to the nearest frame, because a product such as 0.1 * kRate may fall just below a whole
// number and truncation would then lose a frame.
inline std::size_t Frames(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

// A mono clip holding one value throughout.
inline std::shared_ptr<engine::AudioClip> ConstantClip(float value, double seconds) {
    return std::make_shared<engine::AudioClip>("constant", 1, std::vector<float>(Frames(seconds), value));
}

inline std::shared_ptr<engine::AudioClip> SineClip(double frequency, float amplitude, double seconds) {
    std::vector<float> samples(Frames(seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * frequency * static_cast<double>(i) / kRate));
    return std::make_shared<engine::AudioClip>("sine", 1, std::move(samples));
}

// Interleaved stereo output of the next `seconds`.
inline std::vector<float> Render(engine::AudioMixer& mixer, double seconds) {
    std::vector<float> out(Frames(seconds) * 2);
    mixer.Render(out.data(), out.size() / 2);
    return out;
}

// Largest step between neighbouring samples of one channel.
inline float LargestJump(const std::vector<float>& stereo, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float largest = 0;
    to = std::min(to, stereo.size() / 2);
    // Starts at 1 at the earliest, since each frame is compared with the one before it. With a
    // later `from`, the step into that frame counts too.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        for (int c = 0; c < 2; ++c) largest = std::max(largest, std::fabs(stereo[2 * i + c] - stereo[2 * (i - 1) + c]));
    return largest;
}

inline float Peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    to = std::min(to, samples.size());
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

inline double Rms(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double sum = 0;
    to = std::min(to, samples.size());
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    // An empty range gives 0 instead of a division by zero.
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

} // namespace audiotest
