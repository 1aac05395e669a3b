#include "engine/audio/ClipSynthesizer.h"

#include "engine/audio/NoteNames.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine {

namespace {
constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Even a recipe asking for instant edges gets this much, so that no note clicks.
constexpr double kShortestEdge = 0.001;

// The same noise on every load of a recipe.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) / 2147483648.f - 1.f;
    }

private:
    std::uint32_t m_state;
};

// Two one-pole stages: a gentle 12 dB per octave.
class SweptFilter {
public:
    SweptFilter(const ClipRecipe::Filter& filter, double seconds) : m_filter(filter), m_seconds(seconds) {}
    double Process(double x, double t) {
        if (m_filter.kind == ClipRecipe::Filter::Kind::None) return x;
        // The cutoff moves slowly: working out the coefficient every 32 samples is plenty.
        if (m_untilUpdate-- == 0) {
            m_untilUpdate = 31;
            const double progress = m_seconds > 0 ? std::min(t / m_seconds, 1.0) : 1.0;
            const double cutoff = std::min(m_filter.from * std::pow(m_filter.to / m_filter.from, progress), kRate * 0.45);
            m_a = 1 - std::exp(-kTwoPi * cutoff / kRate);
        }
        const double a = m_a;
        m_low1 += a * (x - m_low1);
        m_low2 += a * (m_low1 - m_low2);
        return m_filter.kind == ClipRecipe::Filter::Kind::LowPass ? m_low2 : x - m_low2;
    }

private:
    ClipRecipe::Filter m_filter;
    double m_seconds;
    double m_low1 = 0;
    double m_low2 = 0;
    double m_a = 0;
    int m_untilUpdate = 0;
};

// sin(2 pi phase) for phase in [0, 1), from a table with linear interpolation (error below 1e-6).
class SineTable {
public:
    static constexpr std::size_t kSize = 4096;
    SineTable() {
        for (std::size_t i = 0; i <= kSize; ++i) m_values[i] = std::sin(kTwoPi * static_cast<double>(i) / kSize);
    }
    double operator()(double phase) const {
        const double at = phase * kSize;
        const auto index = static_cast<std::size_t>(at);
        const double fraction = at - static_cast<double>(index);
        return m_values[index] + (m_values[index + 1] - m_values[index]) * fraction;
    }

private:
    double m_values[kSize + 1];
};
const SineTable kSine;

double Oscillator(const ClipRecipe::Track& track, double phase, Noise& noise) {
    switch (track.wave) {
    case ClipRecipe::Wave::Sine: {
        // Partials by the recurrence sin((n+1)x) = 2 cos(x) sin(nx) - sin((n-1)x): one sine and one cosine per sample.
        const double sine = kSine(phase);
        double sum = track.harmonics[0] * sine;
        if (track.harmonics.size() == 1) return sum;
        const double quarterOn = phase + 0.25;
        const double twoCos = 2 * kSine(quarterOn < 1 ? quarterOn : quarterOn - 1);
        double previous = 0;
        double current = sine;
        for (std::size_t h = 1; h < track.harmonics.size(); ++h) {
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
            sum += track.harmonics[h] * current;
        }
        return sum;
    }
    case ClipRecipe::Wave::Triangle: return 4 * std::fabs(phase - std::floor(phase + 0.5)) - 1;
    case ClipRecipe::Wave::Square: return phase - std::floor(phase) < 0.5 ? 1 : -1;
    case ClipRecipe::Wave::Saw: return 2 * (phase - std::floor(phase + 0.5));
    case ClipRecipe::Wave::Noise: return noise.Next();
    }
    return 0;
}

// Level of the envelope `t` seconds into a note held for `held` seconds.
double EnvelopeAt(const ClipRecipe::Envelope& envelope, double t, double held) {
    const double attack = std::max(envelope.attack, kShortestEdge);
    auto heldLevel = [&](double time) {
        if (time < attack) return time / attack;
        if (time < attack + envelope.decay) return 1 - (1 - envelope.sustain) * (time - attack) / envelope.decay;
        return envelope.sustain;
    };
    if (t < held) return heldLevel(t);
    const double release = std::max(envelope.release, kShortestEdge);
    return std::max(0.0, heldLevel(held) * (1 - (t - held) / release));
}

double NoteSeconds(const ClipRecipe& recipe, const ClipRecipe::Track& track, const ClipRecipe::Note& note) {
    return note.beats * recipe.SecondsPerBeat() * track.gate;
}

double TailSeconds(const ClipRecipe::Track& track) { return std::max(track.envelope.release, kShortestEdge); }
} // namespace

std::shared_ptr<AudioClip> ClipSynthesizer::Synthesize(const ClipRecipe& recipe) {
    double seconds = recipe.beats ? *recipe.beats * recipe.SecondsPerBeat() : 0;
    bool stereo = false;
    for (const auto& track : recipe.tracks) {
        stereo = stereo || track.pan != 0;
        if (recipe.loop) continue;
        for (const auto& note : track.notes)
            seconds = std::max(seconds, note.startBeat * recipe.SecondsPerBeat() + NoteSeconds(recipe, track, note) + TailSeconds(track));
    }
    if (seconds > kMaxSeconds) throw std::runtime_error("recipe '" + recipe.name + "' would be longer than 600 seconds");
    const int channels = stereo ? 2 : 1;
    const std::size_t frames = static_cast<std::size_t>(std::llround(seconds * kRate));
    std::vector<float> mix(frames * channels, 0.f);

    for (std::size_t t = 0; t < recipe.tracks.size(); ++t) {
        const auto& track = recipe.tracks[t];
        Noise noise(recipe.seed * 2654435761u + static_cast<std::uint32_t>(t));
        const double gains[2] = {std::min(1.0, 1 - track.pan), std::min(1.0, 1 + track.pan)};
        for (const auto& note : track.notes) {
            const double held = NoteSeconds(recipe, track, note);
            const auto first = static_cast<std::size_t>(std::llround(note.startBeat * recipe.SecondsPerBeat() * kRate));
            const auto length = static_cast<std::size_t>(std::ceil((held + TailSeconds(track)) * kRate));
            for (int pitch : note.pitches) {
                const double frequency = NoteFrequency(pitch);
                SweptFilter filter(track.filter, held + TailSeconds(track));
                double phase = 0;
                std::size_t at = recipe.loop ? first % frames : first;
                for (std::size_t n = 0; n < length; ++n, ++at) {
                    if (at >= frames) {
                        if (!recipe.loop) break;
                        at = 0;
                    }
                    const double time = static_cast<double>(n) / kRate;
                    const double glide = track.glide == 0 ? 1 : std::exp2(track.glide * std::min(time / held, 1.0) / 12);
                    phase += frequency * glide / kRate;
                    phase -= std::floor(phase);
                    const double level = EnvelopeAt(track.envelope, time, held) * note.velocity * track.volume;
                    const double sample = filter.Process(Oscillator(track, phase, noise), time) * level;
                    for (int c = 0; c < channels; ++c) mix[at * channels + c] += static_cast<float>(sample * gains[c]);
                }
            }
        }
    }

    double scale = recipe.volume;
    if (recipe.peak) {
        float loudest = 0;
        for (float s : mix) loudest = std::max(loudest, std::fabs(s));
        if (loudest > 0) scale = *recipe.peak / loudest;
    }
    for (float& s : mix) s = static_cast<float>(s * scale);
    return std::make_shared<AudioClip>(recipe.name, channels, std::move(mix), recipe.loop);
}

} // namespace engine
