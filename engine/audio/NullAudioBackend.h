#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

#include <vector>

namespace engine {

// No device: each frame renders the frame's duration of sound and drops it, so playback time
// advances and clips end just as they would on a device.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(AudioMixer& mixer) : m_mixer(mixer) {}

    void Update(double seconds) override;
    const char* Name() const override { return "null"; }

private:
    AudioMixer& m_mixer;
    double m_owedFrames = 0;  // fractions of a frame carried to the next update
    std::vector<float> m_scratch;
};

} // namespace engine
