#include "engine/audio/Reverb.h"

#include "engine/audio/AudioClip.h"

#include <cmath>

namespace engine {

namespace {
// Delay lengths in samples at 44.1 kHz, mutually prime so that the echoes do not line up.
constexpr std::size_t kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::size_t kAllpassLengths[] = {556, 441, 341, 225};
constexpr std::size_t kRightEarSpread = 23;
constexpr float kAllpassFeedback = 0.5f;
// Keeps the sum of eight resonant combs near the level of what is sent in.
constexpr float kInputGain = 0.03f;

std::size_t Scaled(std::size_t samples) { return samples * AudioClip::kSampleRate / 44100; }

double Feedback(const ClipRecipe::Room& room) { return 0.7 + 0.26 * room.size; }
} // namespace

Reverb::Reverb(const ClipRecipe::Room& room)
    : m_room(room),
      m_feedback(static_cast<float>(Feedback(room))), m_damping(static_cast<float>(0.1 + 0.6 * room.damping)) {
    for (int ear = 0; ear < 2; ++ear) {
        const std::size_t spread = ear == 0 ? 0 : kRightEarSpread;
        for (std::size_t i = 0; i < kCombs; ++i) m_combs[ear][i].line.assign(Scaled(kCombLengths[i] + spread), 0.f);
        for (std::size_t i = 0; i < kAllpasses; ++i) m_allpasses[ear][i].line.assign(Scaled(kAllpassLengths[i] + spread), 0.f);
    }
}

double Reverb::TailSeconds(const ClipRecipe::Room& room) {
    // Each pass round the longest comb loses 20 log10(feedback) dB.
    const double loop = static_cast<double>(Scaled(kCombLengths[kCombs - 1] + kRightEarSpread)) / AudioClip::kSampleRate;
    return -3 * loop / std::log10(Feedback(room));
}

float Reverb::Process(float input, int ear) {
    float out = 0;
    for (Delay& comb : m_combs[ear]) {
        const float delayed = comb.line[comb.at];
        comb.low = delayed * (1 - m_damping) + comb.low * m_damping;
        comb.line[comb.at] = input + comb.low * m_feedback;
        if (++comb.at == comb.line.size()) comb.at = 0;
        out += delayed;
    }
    for (Delay& allpass : m_allpasses[ear]) {
        const float delayed = allpass.line[allpass.at];
        allpass.line[allpass.at] = out + delayed * kAllpassFeedback;
        if (++allpass.at == allpass.line.size()) allpass.at = 0;
        out = delayed - out;
    }
    return out;
}

void Reverb::Add(const std::vector<float>& send, int channels, std::vector<float>& mix, bool loop) {
    const std::size_t frames = send.size() / static_cast<std::size_t>(channels);
    // A loop's first pass need only cover the room's tail: what came before it has died away.
    const auto tail = static_cast<std::size_t>(TailSeconds(m_room) * AudioClip::kSampleRate);
    for (int pass = loop ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = pass == 0 && frames > tail ? frames - tail : 0; i < frames; ++i) {
            float input = send[i * channels];
            if (channels == 2) input = 0.5f * (input + send[i * channels + 1]);
            input *= kInputGain;
            const float left = Process(input, 0);
            const float right = Process(input, 1);
            if (pass == 0) continue;
            if (channels == 2) {
                mix[2 * i] += left;
                mix[2 * i + 1] += right;
            } else {
                mix[i] += 0.5f * (left + right);
            }
        }
    }
}

} // namespace engine
