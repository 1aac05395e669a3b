/*
 * Renders a ClipRecipe into samples. Synthesize first settles the length and whether stereo and
 * the room are needed. Each track is then played into a scratch buffer, gets its echo there, and
 * is summed into the mix and, at its reverb level, into the send. The room is added once from that
 * send, a one-shot's tail is faded, and scaling comes last because it is measured on the finished
 * mix. Buffers are interleaved: channel c of frame i sits at i * channels + c.
 */
#include "engine/audio/ClipSynthesizer.h"

#include "engine/audio/NoteNames.h"
#include "engine/audio/Reverb.h"
#include "engine/audio/SynthVoice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
constexpr double kRate = AudioClip::kSampleRate;
// Loudest sample a recipe scaled to a loudness may have.
constexpr double kRmsPeakLimit = 0.95;

// Subtracts two swung times instead of scaling the beats, so swing changes a note's length too: at
// tempo 120 and swing 0.67, half a beat from 0.5 lasts 0.165 s, not 0.25.
double HeldSeconds(const ClipRecipe& recipe, const ClipRecipe::Track& track, const ClipRecipe::Note& note) {
    return (recipe.BeatSeconds(note.startBeat + note.beats) - recipe.BeatSeconds(note.startBeat)) * track.gate;
}

// Seconds the track's echoes ring on after its last note, until they are 60 dB down.
double EchoTailSeconds(const ClipRecipe& recipe, const ClipRecipe::Track& track) {
    const ClipRecipe::Echo& echo = track.echo;
    if (echo.beats <= 0 || echo.level <= 0) return 0;
    double repeats = 1;
    // Solves level * feedback^n = 0.001 for n. Level 0.4 and feedback 0.3 give about 5, so 6
    // repeats with the first. The cap of 16 below bounds strong feedback.
    if (echo.feedback > 0 && echo.level > 0.001) repeats += std::log(0.001 / echo.level) / std::log(echo.feedback);
    return std::min(repeats, 16.0) * echo.beats * recipe.SecondsPerBeat();
}

// Adds the track's echo into it: every repeat `feedback` times the one before. A loop's echoes run
// on into its start (worked out over two passes).
void AddEcho(const ClipRecipe& recipe, const ClipRecipe::Echo& echo, int channels, std::vector<float>& track) {
    const std::size_t frames = track.size() / static_cast<std::size_t>(channels);
    const auto delay = static_cast<std::size_t>(std::llround(echo.beats * recipe.SecondsPerBeat() * kRate));
    if (delay == 0 || (delay >= frames && !recipe.loop)) return;
    std::vector<float> repeats(track.size(), 0.f);
    const auto feedback = static_cast<float>(echo.feedback);
    // A one-shot needs a single pass. In a loop, the first pass reads zeros where a repeat comes
    // from the clip's end; the second finds there what the first one wrote.
    for (int pass = recipe.loop ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = 0; i < frames; ++i) {
            if (i < delay && !recipe.loop) continue;
            // Taking delay % frames off first keeps the unsigned sum from going below zero when
            // the delay is longer than the loop.
            const std::size_t from = (i + frames - delay % frames) % frames;
            for (int c = 0; c < channels; ++c) {
                const std::size_t at = from * channels + c;
                repeats[i * channels + c] = track[at] + feedback * repeats[at];
            }
        }
    }
    const auto level = static_cast<float>(echo.level);
    for (std::size_t i = 0; i < track.size(); ++i) track[i] += level * repeats[i];
}

// Plays every note of one track into `out`.
void RenderTrack(const ClipRecipe& recipe, std::size_t index, int channels, std::vector<float>& out) {
    const ClipRecipe::Track& track = recipe.tracks[index];
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
    // Panning lowers the far side and leaves the near one at full level: pan 0.5 gives 0.5 left
    // and 1 right. A mono clip uses the first gain alone, which is 1 because mono means no track
    // is panned.
    const double gains[2] = {std::min(1.0, 1 - track.pan), std::min(1.0, 1 + track.pan)};
    std::uint32_t seed = recipe.seed * 2654435761u + static_cast<std::uint32_t>(index) * 40503u;
    for (const auto& note : track.notes) {
        const double held = HeldSeconds(recipe, track, note);
        const auto first = static_cast<std::size_t>(std::llround(recipe.BeatSeconds(note.startBeat) * kRate));
        const double level = note.velocity * track.volume;
        for (int pitch : note.pitches) {
            // Advances for each pitch, so chord voices get different seeds while the same recipe
            // repeats them exactly. Adding or removing a note changes the seeds of those after it
            // in the track.
            seed = seed * 1664525u + 1013904223u;
            SynthVoice voice(track, NoteFrequency(pitch), held, seed);
            // In a loop, a note starting past the end wraps round, and a tail longer than the loop
            // can wrap several times.
            std::size_t at = recipe.loop ? first % frames : first;
            for (std::size_t n = 0; n < voice.Frames(); ++n, ++at) {
                if (at >= frames) {
                    if (!recipe.loop) break;
                    at = 0;
                }
                const double sample = voice.Next() * level;
                for (int c = 0; c < channels; ++c) out[at * channels + c] += static_cast<float>(sample * gains[c]);
            }
        }
    }
}

double Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}
} // namespace

std::shared_ptr<AudioClip> ClipSynthesizer::Synthesize(const ClipRecipe& recipe) {
    // For a loop this is the exact length. For a one-shot it is a minimum, which later notes and
    // their tails extend below.
    double seconds = recipe.beats ? recipe.BeatSeconds(*recipe.beats) : 0;
    double lastSound = 0;
    bool stereo = false;
    bool roomUsed = false;
    for (const auto& track : recipe.tracks) {
        // Reverb asks for stereo even when no track is panned.
        stereo = stereo || track.pan != 0 || track.reverb > 0;
        roomUsed = roomUsed || track.reverb > 0;
        if (recipe.loop) continue;
        const double tail = SynthVoice::TailSeconds(track) + EchoTailSeconds(recipe, track) +
                            (track.reverb > 0 ? Reverb::TailSeconds(recipe.room) : 0);
        for (const auto& note : track.notes) {
            const double end = recipe.BeatSeconds(note.startBeat) + HeldSeconds(recipe, track, note);
            lastSound = std::max(lastSound, end + SynthVoice::TailSeconds(track));
            seconds = std::max(seconds, end + tail);
        }
    }
    // Checked before the buffers are allocated, so an overlong recipe throws without claiming
    // their memory.
    if (seconds > kMaxSeconds) throw std::runtime_error("recipe '" + recipe.name + "' would be longer than 600 seconds");
    const int channels = stereo ? 2 : 1;
    const std::size_t frames = static_cast<std::size_t>(std::llround(seconds * kRate));
    std::vector<float> mix(frames * channels, 0.f);
    std::vector<float> send(roomUsed ? mix.size() : 0, 0.f);
    std::vector<float> track(mix.size());

    for (std::size_t t = 0; t < recipe.tracks.size(); ++t) {
        const auto& settings = recipe.tracks[t];
        std::fill(track.begin(), track.end(), 0.f);
        RenderTrack(recipe, t, channels, track);
        // Comes before the send is filled, so the echoes reach the room as well.
        if (settings.echo.beats > 0 && settings.echo.level > 0) AddEcho(recipe, settings.echo, channels, track);
        const auto reverb = static_cast<float>(settings.reverb);
        for (std::size_t i = 0; i < mix.size(); ++i) {
            mix[i] += track[i];
            if (reverb > 0) send[i] += reverb * track[i];
        }
    }
    if (roomUsed) Reverb(recipe.room).Add(send, channels, mix, recipe.loop);

    // Echoes and the room fade out over the last part of their tail, to end at silence.
    if (!recipe.loop && seconds > lastSound + 0.01) {
        // Starts halfway through the tail: with the last sound ending at 2 s and the clip at 4 s,
        // the fade runs from 3 s.
        const std::size_t fadeFrom = static_cast<std::size_t>((lastSound + 0.5 * (seconds - lastSound)) * kRate);
        for (std::size_t i = fadeFrom; i < frames; ++i) {
            const auto remaining = static_cast<float>(frames - i) / static_cast<float>(frames - fadeFrom);
            for (int c = 0; c < channels; ++c) mix[i * channels + c] *= remaining;
        }
    }

    double scale = recipe.volume;
    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::fabs(s));
    // A silent mix keeps the plain volume, as there is nothing to divide by.
    if (recipe.peak && loudest > 0) scale = *recipe.peak / loudest;
    if (recipe.rms) {
        const double rms = Rms(mix);
        // The smaller factor wins. For a target of 0.2, a measured RMS of 0.1 and a loudest sample
        // of 0.6, that is about 1.58 instead of 2, so the result stays quieter than asked.
        if (rms > 0) scale = std::min(*recipe.rms / rms, loudest > 0 ? kRmsPeakLimit / loudest : 1.0);
    }
    for (float& s : mix) s = static_cast<float>(s * scale);
    return std::make_shared<AudioClip>(recipe.name, channels, std::move(mix), recipe.loop);
}

} // namespace engine
