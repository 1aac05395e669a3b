/*
 * Ties the mixer to an output and publishes the newest system through g_current, where sources
 * look for their mixer. The constructor picks the backend, and the end of each frame passes the
 * listener state to the mixer before updating that backend. Registration also tells scene loading
 * how to prepare clips.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/PreparedAssets.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
AudioSystem* g_current = nullptr;
}

AudioSystem::AudioSystem(Output output) {
    m_mixer.SetAudible(AudioListener::EnabledCount() > 0);
    if (output == Output::Device) m_backend = SdlAudioBackend::Open(m_mixer);
    // Also the fallback when no device opened, so m_backend is set for the system's whole life and
    // is used without a check.
    if (!m_backend) m_backend = std::make_unique<NullAudioBackend>(m_mixer);
    g_current = this;
}

AudioSystem::~AudioSystem() {
    m_backend.reset();
    // A system created later may have taken over the pointer, and must keep it.
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::Current() { return g_current; }

AudioSystem* AudioSystem::Get() {
    if (g_current) return g_current;
    // The constructor sets g_current, so the next call finds this same system.
    if (Engine* engine = Engine::Instance()) return &engine->AddSystem<AudioSystem>(Output::None);
    return nullptr;
}

void AudioSystem::RegisterComponents() {
    ComponentRegistry::Instance()
        .Register<AudioSource>("AudioSource")
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("SetVolume", &AudioSource::SetVolume)
        .Method("SetMute", &AudioSource::SetMute);
    ComponentRegistry::Instance().Register<AudioListener>("AudioListener");
    PreparedAssets::AddPreparer("clips", [](const AssetNeeds& needs, PreparedAssets& out) {
        AudioClipLibrary& library = AudioClipLibrary::Content();
        for (const auto& name : needs.Clips()) out.Add(library.Load(name));
        // Music is only brought into the disk cache, since whole pieces would otherwise fill
        // memory before anything plays them.
        for (const auto& name : needs.MusicClips()) out.Add(library.Warm(name));
    });
}

void AudioSystem::OnFrameEnd() {
    m_mixer.SetAudible(AudioListener::EnabledCount() > 0);
    m_backend->Update(Time::UnscaledDeltaTime());
}

} // namespace engine
