#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <memory>

namespace engine {

// The mixer on an SDL audio device: SDL's audio thread pulls stereo float frames from it.
class SdlAudioBackend : public AudioBackend {
public:
    // Null, with the reason logged, when no device can be opened.
    static std::unique_ptr<SdlAudioBackend> Open(AudioMixer& mixer);
    ~SdlAudioBackend() override;

    const char* Name() const override { return "sdl"; }
    // The driver SDL chose ("pulseaudio", "alsa", "disk", ...).
    const char* DriverName() const;

private:
    SdlAudioBackend(AudioMixer& mixer) : m_mixer(mixer) {}
    static void SDLCALL Pull(void* self, Uint8* stream, int bytes);

    AudioMixer& m_mixer;
    SDL_AudioDeviceID m_device = 0;
};

} // namespace engine
