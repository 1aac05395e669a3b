/*
 * Plays the mixer through SDL. Open starts SDL's audio subsystem, opens a device with Pull as its
 * callback and unpauses it. From then on SDL's audio thread calls Pull, which has the mixer render
 * straight into SDL's buffer.
 */
#include "engine/audio/SdlAudioBackend.h"

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(AudioMixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("audio: no sound ({})", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(mixer));
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioMixer::kOutputChannels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioBackend::Pull;
    // The callback gets this raw pointer, so the object must outlive the open device.
    wanted.userdata = backend.get();
    // No changes allowed: SDL converts to whatever the device really takes.
    backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (backend->m_device == 0) {
        Log::Warn("audio: cannot open a sound device ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused; Pull is first called after this, when m_device is already set.
    SDL_PauseAudioDevice(backend->m_device, 0);
    Log::Info("audio: playing through SDL's {} driver", backend->DriverName());
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing comes first because it ends the callbacks that use this object.
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlAudioBackend::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "unknown";
}

void SDLCALL SdlAudioBackend::Pull(void* self, Uint8* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * AudioMixer::kOutputChannels);
    backend->m_mixer.Render(reinterpret_cast<float*>(stream), frames);
}

} // namespace engine
