#pragma once

#include "engine/audio/AudioClip.h"

namespace engine {

// How a clip measures: its loudness, and whether it starts, ends or loops with a click.
struct ClipLevels {
    float peak = 0;    // loudest sample
    double rms = 0;    // over the whole clip, all channels
    // The step between neighbouring samples where the clip begins and ends: across the loop point
    // for a loop, from and to silence otherwise.
    float edgeStep = 0;
    // The largest step among the samples a few milliseconds either side of that edge: a smooth
    // edge steps no further than the sound beside it does.
    float stepsBeside = 0;

    static ClipLevels Of(const AudioClip& clip);
    // The edge steps clearly further than the sound around it.
    bool Clicks() const;
    static double Decibels(double level);
};

} // namespace engine
