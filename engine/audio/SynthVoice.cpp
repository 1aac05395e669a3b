#include "engine/audio/SynthVoice.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Levels the exponential curves fall to over their time: -60 dB.
constexpr double kSilence = 0.001;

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

double Wrap(double phase) { return phase - std::floor(phase); }

// Smooths the jump of a naive saw or square at phase 0 over one sample either side, so that high
// notes do not alias into harsh tones.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double Cents(double cents) { return std::exp2(cents / 1200); }
} // namespace

SynthVoice::SynthVoice(const ClipRecipe::Track& track, double frequency, double heldSeconds, std::uint32_t seed)
    : m_track(track),
      m_frequency(frequency),
      m_held(heldSeconds),
      m_frames(static_cast<std::size_t>(std::ceil((heldSeconds + TailSeconds(track)) * kRate))),
      m_noise(seed ? seed : 0x9e3779b9u) {
    const ClipRecipe::Envelope& envelope = track.envelope;
    m_heldFrames = static_cast<std::size_t>(heldSeconds * kRate);
    m_attackFrames = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(envelope.attack, kShortestEdge) * kRate));
    const double decayFrames = envelope.decay * kRate;
    if (decayFrames < 1) m_decaying = 0;
    else m_decayStep = envelope.exponential ? std::pow(kSilence, 1 / decayFrames) : 1 / decayFrames;
    const double releaseFrames = std::max(envelope.release, kShortestEdge) * kRate;
    m_releaseStep = 1 / releaseFrames;
    m_releaseCurve = std::pow(kSilence, 1 / releaseFrames);
    if (track.fm.decay > 0) m_modulationStep = std::exp(-1 / (track.fm.decay * kRate));
    const bool pitched = track.wave != ClipRecipe::Wave::Noise && track.wave != ClipRecipe::Wave::Pluck;
    if (pitched && track.detune > 0) {
        m_voices = 2;
        m_detune[0] = Cents(-track.detune / 2);
        m_detune[1] = Cents(track.detune / 2);
        // The second voice starts elsewhere in its cycle, so that the pair does not begin as one.
        m_phase[1] = m_modulatorPhase[1] = 0.25;
    }
    if (track.wave == ClipRecipe::Wave::Pluck) PrepareString();
}

void SynthVoice::PrepareString() {
    // Karplus-Strong: a burst of filtered noise circulating in a delay line one period long,
    // softened a little on every pass. The loop filter delays by `m_blend` samples itself.
    const double brightness = m_track.pluck.brightness;
    m_blend = 0.5 - 0.45 * brightness;
    m_delay = std::max(2.0, kRate / m_frequency - m_blend);
    m_loss = std::pow(kSilence, 1 / (m_frequency * m_track.pluck.decay));
    m_string.resize(static_cast<std::size_t>(m_delay) + 2);
    // A soft pluck starts from a rounder burst: two low-pass stages, their cutoff falling fast with the brightness.
    const double smoothing = 0.04 + 0.96 * brightness * brightness;
    double low1 = 0;
    double low2 = 0;
    double mean = 0;
    for (float& sample : m_string) {
        low1 += smoothing * (static_cast<double>(Random()) / 2147483648.0 - 1 - low1);
        low2 += smoothing * (low1 - low2);
        sample = static_cast<float>(low2);
        mean += low2;
    }
    mean /= static_cast<double>(m_string.size());
    float loudest = 0;
    for (float& sample : m_string) {
        sample -= static_cast<float>(mean);
        loudest = std::max(loudest, std::fabs(sample));
    }
    if (loudest > 0)
        for (float& sample : m_string) sample /= loudest;
}

double SynthVoice::TailSeconds(const ClipRecipe::Track& track) { return std::max(track.envelope.release, kShortestEdge); }

std::uint32_t SynthVoice::Random() {
    m_noise ^= m_noise << 13;
    m_noise ^= m_noise >> 17;
    m_noise ^= m_noise << 5;
    return m_noise;
}

double SynthVoice::Envelope() {
    // Worked out step by step: the curves are powers, and a power per sample is dear.
    const ClipRecipe::Envelope& envelope = m_track.envelope;
    if (m_frame <= m_heldFrames) {
        if (m_frame < m_attackFrames) {
            m_level = static_cast<double>(m_frame) / static_cast<double>(m_attackFrames);
        } else {
            m_level = envelope.sustain + (1 - envelope.sustain) * m_decaying;
            m_decaying = envelope.exponential ? m_decaying * m_decayStep : std::max(0.0, m_decaying - m_decayStep);
        }
        return m_level;
    }
    const double into = std::min(static_cast<double>(m_frame - m_heldFrames) * m_releaseStep, 1.0);
    double falling = 1 - into;
    if (envelope.exponential) {
        // Tapered to reach silence exactly.
        m_releasing *= m_releaseCurve;
        falling *= m_releasing;
    }
    return m_level * falling;
}

double SynthVoice::Oscillator(double phase, double modulatorPhase, double dt) {
    switch (m_track.wave) {
    case ClipRecipe::Wave::Sine: {
        // Partials by the recurrence sin((n+1)x) = 2 cos(x) sin(nx) - sin((n-1)x): one sine and one cosine per sample.
        const double sine = kSine(phase);
        double sum = m_track.harmonics[0] * sine;
        if (m_track.harmonics.size() == 1) return sum;
        const double twoCos = 2 * kSine(Wrap(phase + 0.25));
        double previous = 0;
        double current = sine;
        for (std::size_t h = 1; h < m_track.harmonics.size(); ++h) {
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
            sum += m_track.harmonics[h] * current;
        }
        return sum;
    }
    case ClipRecipe::Wave::Triangle: return 4 * std::fabs(phase - std::floor(phase + 0.5)) - 1;
    case ClipRecipe::Wave::Square: return (phase < 0.5 ? 1 : -1) + PolyBlep(phase, dt) - PolyBlep(Wrap(phase + 0.5), dt);
    case ClipRecipe::Wave::Saw: {
        const double t = Wrap(phase + 0.5);
        return 2 * t - 1 - PolyBlep(t, dt);
    }
    case ClipRecipe::Wave::Noise: return static_cast<double>(Random()) / 2147483648.0 - 1;
    case ClipRecipe::Wave::Fm: {
        const ClipRecipe::Fm& fm = m_track.fm;
        const double index = fm.decay > 0 ? fm.floor + (fm.index - fm.floor) * m_modulation : fm.index;
        return kSine(Wrap(phase + index / kTwoPi * kSine(modulatorPhase)));
    }
    case ClipRecipe::Wave::Pluck: return Pluck();
    }
    return 0;
}

double SynthVoice::Pluck() {
    // The sample `m_delay` frames back, between the two stored ones around it.
    const std::size_t size = m_string.size();
    double read = static_cast<double>(m_write) - m_delay;
    if (read < 0) read += static_cast<double>(size);
    const auto at = static_cast<std::size_t>(read);
    const double fraction = read - static_cast<double>(at);
    const double sample = m_string[at] * (1 - fraction) + m_string[(at + 1) % size] * fraction;
    m_string[m_write] = static_cast<float>(m_loss * ((1 - m_blend) * sample + m_blend * m_previous));
    m_previous = sample;
    m_write = (m_write + 1) % size;
    return sample;
}

double SynthVoice::Filter(double x, double time) {
    const ClipRecipe::Filter& filter = m_track.filter;
    if (filter.kind == ClipRecipe::Filter::Kind::None) return x;
    // The cutoff moves slowly: working out the coefficient every 32 samples is plenty.
    if (m_untilFilterUpdate-- == 0) {
        m_untilFilterUpdate = 31;
        const double seconds = static_cast<double>(m_frames) / kRate;
        const double progress = seconds > 0 ? std::min(time / seconds, 1.0) : 1.0;
        const double cutoff = std::min(filter.from * std::pow(filter.to / filter.from, progress), kRate * 0.45);
        m_filterCoefficient = 1 - std::exp(-kTwoPi * cutoff / kRate);
    }
    // Two one-pole stages: a gentle 12 dB per octave, or 6 dB either side for the band.
    m_low1 += m_filterCoefficient * (x - m_low1);
    m_low2 += m_filterCoefficient * (m_low1 - m_low2);
    switch (filter.kind) {
    case ClipRecipe::Filter::Kind::LowPass: return m_low2;
    case ClipRecipe::Filter::Kind::HighPass: return x - m_low2;
    case ClipRecipe::Filter::Kind::BandPass: return m_low1 - m_low2;
    case ClipRecipe::Filter::Kind::None: break;
    }
    return x;
}

double SynthVoice::Next() {
    const double time = static_cast<double>(m_frame) / kRate;
    // Glides and vibratos move slowly: a new pitch every 16 samples is smooth to the ear.
    if (m_untilPitchUpdate-- == 0) {
        m_untilPitchUpdate = 15;
        double semitones = 0;
        if (m_track.glide != 0) semitones += m_track.glide * std::min(time / m_held, 1.0);
        const ClipRecipe::Vibrato& vibrato = m_track.vibrato;
        if (vibrato.rate > 0 && vibrato.depth > 0) {
            const double fadeIn = vibrato.delay > 0 ? std::min(time / vibrato.delay, 1.0) : 1.0;
            semitones += vibrato.depth * fadeIn * kSine(Wrap(vibrato.rate * time));
        }
        m_pitched = semitones == 0 ? m_frequency : m_frequency * std::exp2(semitones / 12);
    }
    const double frequency = m_pitched;
    const double level = Envelope();
    ++m_frame;
    double sum = 0;
    for (int v = 0; v < m_voices; ++v) {
        const double dt = std::min(frequency * m_detune[v] / kRate, 0.5);
        m_phase[v] = Wrap(m_phase[v] + dt);
        m_modulatorPhase[v] = Wrap(m_modulatorPhase[v] + dt * m_track.fm.ratio);
        sum += Oscillator(m_phase[v], m_modulatorPhase[v], dt);
    }
    if (m_voices > 1) sum *= 0.7071;
    m_modulation *= m_modulationStep;
    return Filter(sum, time) * level;
}

} // namespace engine
