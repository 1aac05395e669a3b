#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AssetNeeds.h"
#include "engine/core/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void to_json(nlohmann::json& json, const AudioSource::ClipField& field) {
    json = field.name.empty() ? nlohmann::json(nullptr) : nlohmann::json(field.name);
}

void from_json(const nlohmann::json& json, AudioSource::ClipField& field) {
    if (json.is_null()) {
        field.name.clear();
        return;
    }
    if (!json.is_string()) throw std::runtime_error("an audio clip is given by its name");
    // Only the name is checked here; the sound is made off the main thread while the scene loads.
    if (!AudioClipLibrary::Content().Has(json.get<std::string>()))
        throw std::runtime_error("no audio clip named '" + json.get<std::string>() + "'");
    field.name = json.get<std::string>();
}

const std::shared_ptr<const AudioClip>& AudioSource::Clip() const {
    if (!m_clipResolved) {
        m_clipResolved = true;
        m_clip = AudioClipLibrary::Content().Get(m_clipName);
    }
    return m_clip;
}

void AudioSource::SetClipName(std::string name) {
    m_pendingPlay.Stop();
    m_clipName = std::move(name);
    m_clip.reset();
    m_clipResolved = m_clipName.empty();
    // Made when it is played (or asked for), not here.
    if (AudioMixer* mixer = LiveMixer()) mixer->SetClip(m_voice, nullptr);
}

void AudioSource::DeclareAssets(AssetNeeds& needs) const {
    if (!m_clipResolved) needs.Clip(m_clipName);
}

AudioMixer* AudioSource::LiveMixer() const {
    // A voice belongs to the mixer of the audio system it was made in; once that system is gone, so is the voice.
    AudioSystem* audio = AudioSystem::Current();
    return audio && m_mixer == &audio->Mixer() ? m_mixer : nullptr;
}

AudioMixer* AudioSource::Voice() {
    AudioSystem* audio = AudioSystem::Get();
    if (!audio) return nullptr;
    if (m_mixer != &audio->Mixer()) {
        m_mixer = &audio->Mixer();
        m_voice = m_mixer->CreateVoice();
        m_mixer->SetClip(m_voice, Clip());
        ApplySettings(*m_mixer);
    }
    return m_mixer;
}

void AudioSource::ApplySettings(AudioMixer& mixer) {
    mixer.SetVolume(m_voice, m_volume);
    mixer.SetLoop(m_voice, m_loop);
    mixer.SetMute(m_voice, m_mute);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    m_pendingPlay.Stop();
    m_clip = std::move(clip);
    m_clipName = m_clip ? m_clip->Name() : std::string();
    m_clipResolved = true;
    if (AudioMixer* mixer = LiveMixer()) mixer->SetClip(m_voice, m_clip);
}

void AudioSource::PlayWhenReady(const std::string& clipName) {
    if (!IsActiveAndEnabled()) {
        Log::Warn("audio: cannot play a disabled audio source on '{}'", Name());
        return;
    }
    AudioClipLibrary& library = AudioClipLibrary::Content();
    std::shared_ptr<const AudioClip> clip = library.Resident(clipName);
    if (Engine* engine = Engine::Instance(); !clip && (!engine || !engine->GetOptions().loadInBackground)) {
        clip = library.Get(clipName);
        if (!clip) return;  // the library has said why
    }
    if (clip) {
        SetClip(std::move(clip));
        Play();
        return;
    }
    auto job = library.Load(clipName);
    if (!job) {
        Log::Warn("audio: no clip named '{}' to play", clipName);
        return;
    }
    SetClipName(clipName);
    m_pendingPlay = StartTask(PlayOnceMade(std::move(job)));
}

Task AudioSource::PlayOnceMade(std::shared_ptr<ClipJob> job) {
    // A plain pointer in the lambda: g++ 12 destroys a lambda made inside a co_await twice, which
    // would take a captured shared_ptr's count down twice. `job` keeps the job alive meanwhile.
    const ClipJob* making = job.get();
    co_await WaitUntil([making] { return making->IsDone(); });
    auto clip = AudioClipLibrary::Content().Get(job->Name());
    if (!clip) co_return;
    // Not through SetClip: that would stop this very task.
    m_clip = std::move(clip);
    m_clipName = m_clip->Name();
    m_clipResolved = true;
    if (AudioMixer* mixer = Voice()) {
        mixer->SetClip(m_voice, m_clip);
        mixer->Play(m_voice);
    }
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.f, 1.f);
    if (AudioMixer* mixer = LiveMixer()) mixer->SetVolume(m_voice, m_volume);
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    if (AudioMixer* mixer = LiveMixer()) mixer->SetLoop(m_voice, m_loop);
}

void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    if (AudioMixer* mixer = LiveMixer()) mixer->SetMute(m_voice, m_mute);
}

void AudioSource::Play() {
    m_pendingPlay.Stop();
    if (!IsActiveAndEnabled()) {
        Log::Warn("audio: cannot play a disabled audio source on '{}'", Name());
        return;
    }
    if (AudioMixer* mixer = Voice()) {
        if (!m_clipResolved) mixer->SetClip(m_voice, Clip());
        mixer->Play(m_voice);
    }
}

void AudioSource::Stop() {
    m_pendingPlay.Stop();
    if (AudioMixer* mixer = LiveMixer()) mixer->Stop(m_voice);
}

bool AudioSource::IsPlaying() const {
    if (m_pendingPlay.IsRunning()) return true;
    AudioMixer* mixer = LiveMixer();
    return mixer && mixer->IsPlaying(m_voice);
}

float AudioSource::Time() const {
    AudioMixer* mixer = LiveMixer();
    return mixer ? static_cast<float>(mixer->Time(m_voice)) : 0.f;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (AudioMixer* mixer = LiveMixer()) mixer->DestroyVoice(m_voice);
    m_mixer = nullptr;
}

void AudioSource::Fields(FieldVisitor& visitor) {
    ClipField clip{m_clipName};
    visitor.Field("clip", clip);
    if (clip.name != m_clipName) SetClipName(std::move(clip.name));
    visitor.Field("volume", m_volume);
    visitor.Field("loop", m_loop);
    visitor.Field("mute", m_mute);
    visitor.Field("playOnAwake", playOnAwake);
    // Readers may have changed the values; writers only looked, and must not stop the sound.
    m_volume = std::clamp(m_volume, 0.f, 1.f);
    if (AudioMixer* mixer = LiveMixer()) ApplySettings(*mixer);
}

} // namespace engine
