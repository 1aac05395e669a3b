#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

// An audio clip as content names it (a recipe of content/audio); made when its scene loads.
struct SoundClip {
    std::string name;

    SoundClip() = default;
    explicit SoundClip(std::string clipName) : name(std::move(clipName)) {}
    bool empty() const { return name.empty(); }
    bool operator==(const SoundClip&) const = default;
};
void to_json(nlohmann::json& j, const SoundClip& clip);
void from_json(const nlohmann::json& j, SoundClip& clip);

// What an effect does to effects already playing.
enum class SoundInterruptType : std::int32_t {
    DontCare = 0,
    Interrupt = 1,
    DontInterrupt = 2,
    DontInterruptButInterruptOthers = 3,
};

// The body of the sound managers (SoundManager<T> adds each kind's static instance): one music track
// and a pool of effect sources on the manager's object, the stored music and effects switches applied
// at creation and followed while it lives.
class SoundManagerBase : public engine::Behaviour {
public:
    bool dontDestroyOnLoad = false;
    bool playMusicOnStart = true;
    SoundClip defaultClip;  // played for a name that is not in the list; may be empty
    std::vector<SoundClip> sfxClips;
    std::vector<SoundClip> musicClips;
    float musicVolume = 1;
    float sfxVolume = 1;
    bool muteAllSound = false;
    bool muteMusic = false;
    bool muteSfx = false;
    std::int32_t audioPoolSize = 8;
    bool _isMusicStopped = true;
    engine::Ref<engine::AudioSource> musicAudioSource;
    engine::Ref<engine::AudioSource> currentMusicAudioSource;
    std::vector<engine::Ref<engine::AudioSource>> _audioSourcePool;

    void Awake() final;
    void Start() final;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;
    void DeclareAssets(engine::AssetNeeds& needs) const override;

    virtual void Initilize();
    virtual void AddInitilize() {}

    engine::AudioSource* GetSourceFromPool();
    SoundClip GetMusicByName(const std::string& name) const;
    SoundClip GetSfxByName(const std::string& sfxName) const;
    SoundClip FindAudioInListByName(const std::string& clipName, const std::vector<SoundClip>& theList) const;

    void PlayMusic(const std::string& musicClipName);
    void PlayMusic(const std::string& musicClipName, float volume);
    void PlayMusic(const SoundClip& musicClip, float volume);
    // The end volume is not used: the music starts at startVolume.
    void PlayMusic(const SoundClip& musicClip, float startVolume, float endVolume);
    void StopMusic();
    bool IsMusicStopped() const { return _isMusicStopped; }

    void PlaySfx(const std::string& clipName);
    void PlaySfx(const std::string& clipName, float volume, bool isLoop);
    void PlaySfx(const std::string& clipName, float volume, SoundInterruptType interruptType, bool isLoop);
    void PlaySfx(const std::string& clipName, float volume, SoundInterruptType interruptType, const std::vector<std::string>& alsoInterrupt,
                 bool isLoop);
    void PlaySfx(const SoundClip& soundClip, float volume, bool isLoop);
    void PlaySfx(const SoundClip& soundClip, float volume, SoundInterruptType interruptType, const std::vector<std::string>& alsoInterrupt,
                 bool isLoop);
    void PlaySfx(const SoundClip& soundClip, bool isLoop);

    // Stops each listed effect that is playing, except names contained in callingSoundName.
    void StopPlayingSoundList(const std::vector<std::string>& alsoInterrupt, const std::string& callingSoundName);
    void StopSfx(const std::string& clipName);
    bool IsSfxPlaying(const SoundClip& soundClip) const;
    bool IsSfxPlaying(const std::string& clipName) const;
    // The first pooled source holding that clip, playing or not; null when none does.
    engine::AudioSource* GetPlayingSfxSource(const SoundClip& soundClip) const;
    engine::AudioSource* GetPlayingSfxSource(const std::string& clipName) const;
    engine::AudioSource* Play(const SoundClip& clip, float volume, bool isLoop);

    // The music switch mutes the playing track at once; the effects switch refuses new effects only.
    void SetSoundState(bool isOn);
    void SetSFXState(bool isOn);

protected:
    // Runs when the manager's scene starts: the first music clip, when asked to.
    virtual void OnSceneStart();
    // Makes this manager its kind's instance.
    virtual void SetInstance() = 0;
    virtual void ClearInstance() = 0;
    // Fades the music to silence (the minigames' end).
    void FadeMusicOut(float seconds);

private:
    engine::AudioSource* AddSource(float volume, bool loop);
    engine::TweenHandle m_musicFade;
};
