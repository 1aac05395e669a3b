#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void to_json(nlohmann::json& json, const std::shared_ptr<const AudioClip>& clip) {
    json = clip ? nlohmann::json(clip->Name()) : nlohmann::json(nullptr);
}

void from_json(const nlohmann::json& json, std::shared_ptr<const AudioClip>& clip) {
    if (json.is_null()) {
        clip.reset();
        return;
    }
    if (!json.is_string()) throw std::runtime_error("an audio clip is given by its name");
    auto found = AudioClipLibrary::Content().Get(json.get<std::string>());
    if (!found) throw std::runtime_error("no audio clip named '" + json.get<std::string>() + "'");
    clip = std::move(found);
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
        m_mixer->SetClip(m_voice, m_clip);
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
    m_clip = std::move(clip);
    if (AudioMixer* mixer = LiveMixer()) mixer->SetClip(m_voice, m_clip);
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
    if (!IsActiveAndEnabled()) {
        Log::Warn("audio: cannot play a disabled audio source on '{}'", Name());
        return;
    }
    if (AudioMixer* mixer = Voice()) mixer->Play(m_voice);
}

void AudioSource::Stop() {
    if (AudioMixer* mixer = LiveMixer()) mixer->Stop(m_voice);
}

bool AudioSource::IsPlaying() const {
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
    const auto clipBefore = m_clip;
    visitor.Field("clip", m_clip);
    visitor.Field("volume", m_volume);
    visitor.Field("loop", m_loop);
    visitor.Field("mute", m_mute);
    visitor.Field("playOnAwake", playOnAwake);
    // Readers may have changed the values; writers only looked, and must not stop the sound.
    m_volume = std::clamp(m_volume, 0.f, 1.f);
    if (AudioMixer* mixer = LiveMixer()) {
        if (m_clip != clipBefore) mixer->SetClip(m_voice, m_clip);
        ApplySettings(*mixer);
    }
}

} // namespace engine
