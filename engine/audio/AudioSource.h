#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipJob.h"
#include "engine/core/Behaviour.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace engine {

// Plays one clip at a time through the audio system. It plays only while enabled on an active
// object: disabling it or deactivating the object stops it. A clip named in content is made when
// the scene loads (see AssetNeeds), or else the first time it is wanted.
class AudioSource : public Behaviour {
public:
    const std::shared_ptr<const AudioClip>& Clip() const;
    // The clip's name, also while it is being made for PlayWhenReady.
    const std::string& ClipName() const { return m_clipName; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    // Plays the named clip of the content's library once it is made: at once when it is in memory,
    // otherwise when a worker has made it (or read it from the disk cache); IsPlaying holds
    // meanwhile. Without background loading (see Engine::Options) it is made at once.
    void PlayWhenReady(const std::string& clipName);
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
    void DeclareAssets(AssetNeeds& needs) const override;

private:
    // In content files a clip is written as its name in content/audio (or null).
    struct ClipField {
        std::string name;
    };
    friend void to_json(nlohmann::json& json, const ClipField& field);
    friend void from_json(const nlohmann::json& json, ClipField& field);
    void SetClipName(std::string name);
    Task PlayOnceMade(std::shared_ptr<ClipJob> job);

    // The voice in the current audio system's mixer, made on first use; null without an audio system.
    AudioMixer* Voice();
    // The mixer holding this source's voice, while it still exists.
    AudioMixer* LiveMixer() const;
    void ApplySettings(AudioMixer& mixer);

    std::string m_clipName;
    mutable std::shared_ptr<const AudioClip> m_clip;
    mutable bool m_clipResolved = true;
    TaskHandle m_pendingPlay;
    float m_volume = 1;
    bool m_loop = false;
    bool m_mute = false;
    AudioMixer* m_mixer = nullptr;
    AudioMixer::VoiceId m_voice = 0;
};

} // namespace engine
