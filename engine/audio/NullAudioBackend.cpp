#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

void NullAudioBackend::Update(double seconds) {
    if (seconds <= 0) return;
    m_owedFrames += seconds * AudioClip::kSampleRate;
    auto frames = static_cast<std::size_t>(std::floor(m_owedFrames));
    m_owedFrames -= static_cast<double>(frames);
    constexpr std::size_t kChunk = 4096;
    m_scratch.resize(kChunk * AudioMixer::kOutputChannels);
    while (frames > 0) {
        const std::size_t now = std::min(frames, kChunk);
        m_mixer.Render(m_scratch.data(), now);
        frames -= now;
    }
}

} // namespace engine
