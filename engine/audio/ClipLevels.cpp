/*
 * Measures a clip's loudness in one pass over all samples, then walks both ends of each channel to
 * set the jump at the edge against the jumps just inside it, the two figures Clicks() weighs.
 */
#include "engine/audio/ClipLevels.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::size_t kBesideFrames = AudioClip::kSampleRate * 3 / 1000;
// A step this small is below hearing as a click, however quiet the sound beside it.
constexpr float kInaudibleStep = 0.004f;
} // namespace

ClipLevels ClipLevels::Of(const AudioClip& clip) {
    ClipLevels levels;
    const auto& samples = clip.Samples();
    double sum = 0;
    for (float s : samples) {
        levels.peak = std::max(levels.peak, std::fabs(s));
        sum += static_cast<double>(s) * s;
    }
    if (samples.empty()) return levels;
    levels.rms = std::sqrt(sum / static_cast<double>(samples.size()));

    const std::size_t frames = clip.Frames();
    // At most half the clip, so the runs from both ends don't overlap and frames - i - 1 stays at
    // or above 0.
    const std::size_t beside = std::min(kBesideFrames, frames / 2);
    for (int c = 0; c < clip.Channels(); ++c) {
        const float first = clip.Sample(0, c);
        const float last = clip.Sample(frames - 1, c);
        levels.edgeStep = std::max(levels.edgeStep, clip.SeamlessLoop() ? std::fabs(first - last) : std::max(std::fabs(first), std::fabs(last)));
        for (std::size_t i = 1; i < beside; ++i) {
            levels.stepsBeside = std::max(levels.stepsBeside, std::fabs(clip.Sample(i, c) - clip.Sample(i - 1, c)));
            levels.stepsBeside = std::max(levels.stepsBeside, std::fabs(clip.Sample(frames - i, c) - clip.Sample(frames - i - 1, c)));
        }
    }
    return levels;
}

// Both tests must hold: with steps of 0.1 beside it, an edge has to exceed 0.15 to click.
bool ClipLevels::Clicks() const { return edgeStep > kInaudibleStep && edgeStep > 1.5f * stepsBeside; }

// Zero or less gets a floor of -200, as its logarithm is not finite.
double ClipLevels::Decibels(double level) { return level > 0 ? 20 * std::log10(level) : -200; }

} // namespace engine
