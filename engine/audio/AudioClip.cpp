/*
 * Checks and trims the samples a clip is built from.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, bool seamlessLoop)
    : m_name(std::move(name)), m_channels(channels), m_samples(std::move(samples)), m_seamlessLoop(seamlessLoop) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("an audio clip has one or two channels");
    // Drops an incomplete last frame: 7 stereo samples become 6, which is 3 frames.
    m_samples.resize(m_samples.size() - m_samples.size() % static_cast<std::size_t>(channels));
}

} // namespace engine
