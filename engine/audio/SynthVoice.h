#pragma once

#include "engine/audio/ClipRecipe.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// One pitch of one note of a recipe track, sample by sample: the track's instrument shaped by its
// envelope and filter. The same seed gives the same sound.
class SynthVoice {
public:
    // Even a recipe asking for instant edges gets this much, so that no note clicks.
    static constexpr double kShortestEdge = 0.001;

    SynthVoice(const ClipRecipe::Track& track, double frequency, double heldSeconds, std::uint32_t seed);

    // Seconds a track's note sounds on after it is let go.
    static double TailSeconds(const ClipRecipe::Track& track);
    // Frames the voice sounds for, its release included.
    std::size_t Frames() const { return m_frames; }
    // The next sample, before the note's velocity and the track's volume.
    double Next();

private:
    // The envelope's level at the current frame.
    double Envelope();
    // Fills the plucked string's delay line with its first burst.
    void PrepareString();
    double Oscillator(double phase, double modulatorPhase, double dt);
    double Pluck();
    double Filter(double x, double time);
    std::uint32_t Random();

    const ClipRecipe::Track& m_track;
    double m_frequency;
    double m_pitched = 0;  // the frequency with the glide and vibrato of the moment
    int m_untilPitchUpdate = 0;
    double m_held;
    std::size_t m_frames;
    std::size_t m_frame = 0;
    std::uint32_t m_noise;

    std::size_t m_heldFrames = 0;
    std::size_t m_attackFrames = 1;
    double m_level = 0;         // while held; the release starts from it
    double m_decaying = 1;      // share of the way from full to sustain still to fall
    double m_decayStep = 0;
    double m_releaseStep = 0;
    double m_releaseCurve = 1;
    double m_releasing = 1;
    double m_modulation = 1;    // share of the FM depth above its floor still there
    double m_modulationStep = 1;

    // One phase per voice of the detuned pair, carrier and modulator.
    double m_phase[2] = {0, 0};
    double m_modulatorPhase[2] = {0, 0};
    double m_detune[2] = {1, 1};
    int m_voices = 1;

    std::vector<float> m_string;  // the plucked string's delay line
    std::size_t m_write = 0;
    double m_delay = 0;
    double m_loss = 1;
    double m_blend = 0.5;
    double m_previous = 0;

    double m_low1 = 0;
    double m_low2 = 0;
    double m_filterCoefficient = 0;
    int m_untilFilterUpdate = 0;
};

} // namespace engine
