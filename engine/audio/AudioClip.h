#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Sound as float samples at the engine's one sample rate, mono or stereo (interleaved).
class AudioClip {
public:
    static constexpr int kSampleRate = 48000;

    AudioClip(std::string name, int channels, std::vector<float> samples, bool seamlessLoop = false);

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    std::size_t Frames() const { return m_samples.size() / static_cast<std::size_t>(m_channels); }
    double Length() const { return static_cast<double>(Frames()) / kSampleRate; }
    const std::vector<float>& Samples() const { return m_samples; }
    float Sample(std::size_t frame, int channel) const { return m_samples[frame * m_channels + (channel % m_channels)]; }
    // Made to loop: its end runs on into its start, so the mixer wraps it without a crossfade.
    bool SeamlessLoop() const { return m_seamlessLoop; }

private:
    std::string m_name;
    int m_channels;
    std::vector<float> m_samples;
    bool m_seamlessLoop;
};

} // namespace engine
