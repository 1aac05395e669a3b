#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

// No device: each frame moves the mixer on by the frame's duration without making the sound, so
// playback time advances and clips end just as they would on a device.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(AudioMixer& mixer) : m_mixer(mixer) {}

    void Update(double seconds) override;
    const char* Name() const override { return "null"; }

private:
    AudioMixer& m_mixer;
    double m_owedFrames = 0;  // fractions of a frame carried to the next update
};

} // namespace engine
