#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/EngineSystem.h"

#include <memory>

namespace engine {

// The engine's sound: one mixer and where its output goes. Sources play through it. At the end of
// each frame it goes silent, or becomes audible again, as the number of enabled AudioListeners says.
// The program adds it before loading scenes; a source that plays without one gets a headless one (see Get).
class AudioSystem : public EngineSystem {
public:
    enum class Output {
        Device,  // an SDL sound device; no sound (the null backend) when none can be opened
        None,    // headless: playback time still advances with the frames
    };

    explicit AudioSystem(Output output);
    ~AudioSystem() override;

    static AudioSystem* Current();
    // The current system; when there is none but an engine runs, a headless one is added to it.
    static AudioSystem* Get();
    // Makes AudioSource and AudioListener known to content files.
    static void RegisterComponents();

    AudioMixer& Mixer() { return m_mixer; }
    const char* BackendName() const { return m_backend->Name(); }

    void OnFrameEnd() override;

private:
    AudioMixer m_mixer;  // declared before the backend: the device's thread stops before the mixer goes
    std::unique_ptr<AudioBackend> m_backend;
};

} // namespace engine
