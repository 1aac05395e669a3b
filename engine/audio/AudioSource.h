#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace engine {

// In content files a clip is written as its name in content/audio (or null).
void to_json(nlohmann::json& json, const std::shared_ptr<const AudioClip>& clip);
void from_json(const nlohmann::json& json, std::shared_ptr<const AudioClip>& clip);

// Plays one clip at a time through the audio system. It plays only while enabled on an active
// object: disabling it or deactivating the object stops it.
class AudioSource : public Behaviour {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return m_volume; }
    void SetVolume(float volume);  // 0..1
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);
    // Muted, the clip goes on playing silently.
    bool Mute() const { return m_mute; }
    void SetMute(bool mute);
    // Starts the clip whenever the source becomes enabled on an active object.
    bool playOnAwake = true;

    // From the start; a clip already playing starts over. Nothing happens while the source is disabled.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip; 0 when stopped.
    float Time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& visitor) override;

private:
    // The voice in the current audio system's mixer, made on first use; null without an audio system.
    AudioMixer* Voice();
    // The mixer holding this source's voice, while it still exists.
    AudioMixer* LiveMixer() const;
    void ApplySettings(AudioMixer& mixer);

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1;
    bool m_loop = false;
    bool m_mute = false;
    AudioMixer* m_mixer = nullptr;
    AudioMixer::VoiceId m_voice = 0;
};

} // namespace engine
