/*
 * Turns elapsed seconds into whole mixer frames and carries the remainder, so short updates lose
 * no playback time.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

namespace engine {

void NullAudioBackend::Update(double seconds) {
    if (seconds <= 0) return;
    m_owedFrames += seconds * AudioClip::kSampleRate;
    auto frames = static_cast<std::size_t>(std::floor(m_owedFrames));
    m_owedFrames -= static_cast<double>(frames);
    if (frames > 0) m_mixer.Advance(frames);
}

} // namespace engine
