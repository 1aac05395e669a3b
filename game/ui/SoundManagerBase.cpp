/*
 * Plays one music track and a pool of overlapping effects through audio sources it adds to its own
 * object. Awake builds the sources and applies the saved sound settings, and Start then begins the
 * first music clip if asked to. Names are resolved against the clip lists, and the many PlayMusic
 * and PlaySfx overloads each narrow down to one that does the work. Music is muted on its source,
 * while the effects setting is a flag tested before an effect starts. Derived classes supply the
 * static instance through SetInstance and ClearInstance.
 */
#include "game/ui/SoundManagerBase.h"

#include "game/app/GameSetting.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/AssetNeeds.h"
#include "engine/core/Catalogue.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <stdexcept>

// An empty clip is written as null, which from_json reads back as an empty clip.
void to_json(nlohmann::json& j, const SoundClip& clip) {
    j = clip.empty() ? nlohmann::json(nullptr) : nlohmann::json(clip.name);
}

// A clip named in content is one of the audio library's: the content checker reports any other.
void from_json(const nlohmann::json& j, SoundClip& clip) {
    clip.name = j.is_null() ? std::string() : j.get<std::string>();
    // Null and the empty string both mean no clip and skip the catalogue check. Any other name the
    // catalogue objects to throws, with the problem as the message.
    if (clip.empty()) return;
    if (auto problem = engine::Catalogue::Verify(engine::Catalogue::Clip, clip.name); !problem.empty()) throw std::invalid_argument(problem);
}

void SoundManagerBase::Fields(engine::FieldVisitor& v) {
    v.Field("dontDestroyOnLoad", dontDestroyOnLoad);
    v.Field("playMusicOnStart", playMusicOnStart);
    v.Field("defaultClip", defaultClip);
    v.Field("sfxClips", sfxClips);
    v.Field("musicClips", musicClips);
    v.Field("musicVolume", musicVolume);
    v.Field("sfxVolume", sfxVolume);
    v.Field("muteAllSound", muteAllSound);
    v.Field("muteMusic", muteMusic);
    v.Field("muteSfx", muteSfx);
    v.Field("audioPoolSize", audioPoolSize);
}

// Covers the clips in this manager's own fields. A SoundClip handed straight to a play method is
// not declared here unless one of the lists also holds it.
void SoundManagerBase::DeclareAssets(engine::AssetNeeds& needs) const {
    for (const auto& clip : musicClips)
        if (!clip.empty()) needs.Music(clip.name);
    for (const auto& clip : sfxClips)
        if (!clip.empty()) needs.Clip(clip.name);
    if (!defaultClip.empty()) needs.Clip(defaultClip.name);
}

void SoundManagerBase::Awake() {
    // The sources exist by the time AddInitilize runs, so an override of it can use them.
    Initilize();
    AddInitilize();
}

void SoundManagerBase::Start() { OnSceneStart(); }

void SoundManagerBase::OnDestroy() {
    // The fade is stopped first so that it does not run on after the manager is gone.
    m_musicFade.Kill();
    ClearInstance();
}

engine::AudioSource* SoundManagerBase::AddSource(float volume, bool loop) {
    auto* source = GetGameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->SetVolume(volume);
    source->SetLoop(loop);
    return source;
}

void SoundManagerBase::Initilize() {
    // The root object is the one kept, so everything under the same root survives the scene change
    // too.
    if (dontDestroyOnLoad) engine::GameObject::DontDestroyOnLoad(GetTransform()->Root()->GetGameObject());
    SetInstance();
    // Music loops by default. A derived class that wants it to play once turns looping off after
    // calling this method, since the source does not exist before.
    musicAudioSource = AddSource(musicVolume, true);
    currentMusicAudioSource = musicAudioSource;
    _audioSourcePool.clear();
    // The pool size limits how many effects can sound together. At zero the pool stays empty and
    // Play starts nothing.
    for (std::int32_t i = 0; i < audioPoolSize; ++i) _audioSourcePool.emplace_back(AddSource(sfxVolume, false));
    // Applied after the sources are made, because SetSoundState mutes the music source itself. The
    // subscriptions below then follow later changes of the settings.
    SetSoundState(GameSetting::LoadMusicState());
    SetSFXState(GameSetting::LoadSFXState());
    GameSetting::OnMusicMute.Subscribe(this, [this](bool isOn) { SetSoundState(isOn); });
    GameSetting::OnSFXMute.Subscribe(this, [this](bool isOn) { SetSFXState(isOn); });
}

void SoundManagerBase::OnSceneStart() {
    if (playMusicOnStart && !musicClips.empty()) PlayMusic(musicClips.front().name);
}

void SoundManagerBase::SetSoundState(bool isOn) {
    muteMusic = !isOn;
    // Muting does not stop the track, so switching music back on needs no new PlayMusic call.
    if (musicAudioSource) musicAudioSource->SetMute(!isOn);
}

// Only effects started later are affected: one already sounding, looped or not, is not stopped
// here.
void SoundManagerBase::SetSFXState(bool isOn) { muteSfx = !isOn; }

// ---- clips

SoundClip SoundManagerBase::FindAudioInListByName(const std::string& clipName, const std::vector<SoundClip>& theList) const {
    auto found = std::find_if(theList.begin(), theList.end(), [&](const SoundClip& clip) { return !clip.empty() && clip.name == clipName; });
    // An unknown name yields defaultClip, which may itself be empty. An empty clip stops the music
    // in PlayMusic and is ignored by Play.
    return found == theList.end() ? defaultClip : *found;
}

SoundClip SoundManagerBase::GetMusicByName(const std::string& name) const { return FindAudioInListByName(name, musicClips); }

SoundClip SoundManagerBase::GetSfxByName(const std::string& sfxName) const { return FindAudioInListByName(sfxName, sfxClips); }

// ---- music

void SoundManagerBase::PlayMusic(const std::string& musicClipName) { PlayMusic(musicClipName, musicVolume); }

void SoundManagerBase::PlayMusic(const std::string& musicClipName, float volume) { PlayMusic(GetMusicByName(musicClipName), volume); }

void SoundManagerBase::PlayMusic(const SoundClip& musicClip, float volume) { PlayMusic(musicClip, volume, volume); }

void SoundManagerBase::PlayMusic(const SoundClip& musicClip, float startVolume, float) {
    if (!currentMusicAudioSource) return;
    // A fade still running would go on lowering the volume of the new track. Setting the volume
    // afterwards also undoes a finished fade, which leaves the source at zero.
    m_musicFade.Kill();
    currentMusicAudioSource->SetVolume(startVolume);
    if (musicClip.empty()) currentMusicAudioSource->Stop();
    else currentMusicAudioSource->PlayWhenReady(musicClip.name);
    _isMusicStopped = false;
}

void SoundManagerBase::StopMusic() {
    m_musicFade.Kill();
    if (currentMusicAudioSource) currentMusicAudioSource->Stop();
    _isMusicStopped = true;
}

void SoundManagerBase::FadeMusicOut(float seconds) {
    auto* source = currentMusicAudioSource.Get();
    if (!source) return;
    m_musicFade.Kill();
    // The fade's steps run after this method has returned, so they hold a Ref and test it each
    // time. The fade starts from the present volume, and the source is left playing silently at
    // the end, not stopped.
    const engine::Ref<engine::AudioSource> target = source;
    m_musicFade = engine::Tweens::Value(source->Volume(), 0.f, seconds, [target](float volume) {
                      if (target) target->SetVolume(volume);
                  }, this).SetUnscaled();
}

// ---- effects

void SoundManagerBase::PlaySfx(const std::string& clipName) { PlaySfx(GetSfxByName(clipName), sfxVolume, SoundInterruptType::DontCare, {}, false); }

void SoundManagerBase::PlaySfx(const std::string& clipName, float volume, bool isLoop) {
    PlaySfx(GetSfxByName(clipName), volume, SoundInterruptType::DontCare, {}, isLoop);
}

void SoundManagerBase::PlaySfx(const std::string& clipName, float volume, SoundInterruptType interruptType, bool isLoop) {
    PlaySfx(GetSfxByName(clipName), volume, interruptType, {}, isLoop);
}

void SoundManagerBase::PlaySfx(const std::string& clipName, float volume, SoundInterruptType interruptType,
                               const std::vector<std::string>& alsoInterrupt, bool isLoop) {
    PlaySfx(GetSfxByName(clipName), volume, interruptType, alsoInterrupt, isLoop);
}

void SoundManagerBase::PlaySfx(const SoundClip& soundClip, float volume, bool isLoop) {
    PlaySfx(soundClip, volume, SoundInterruptType::DontCare, {}, isLoop);
}

void SoundManagerBase::PlaySfx(const SoundClip& soundClip, bool isLoop) { PlaySfx(soundClip, sfxVolume, SoundInterruptType::DontCare, {}, isLoop); }

void SoundManagerBase::PlaySfx(const SoundClip& soundClip, float volume, SoundInterruptType interruptType,
                               const std::vector<std::string>& alsoInterrupt, bool isLoop) {
    // Leaves before the interrupt rules, so a muted call does not stop other effects either.
    if (muteAllSound || muteSfx) return;
    switch (interruptType) {
        case SoundInterruptType::DontCare: break;
        case SoundInterruptType::Interrupt:
            // Interrupt restarts the sound: the playing copy is stopped, then the listed others,
            // and the clip is started below.
            if (auto* playing = GetPlayingSfxSource(soundClip); playing && playing->IsPlaying()) playing->Stop();
            StopPlayingSoundList(alsoInterrupt, soundClip.name);
            break;
        case SoundInterruptType::DontInterrupt:
            // A copy already sounding wins, and the new request is dropped.
            if (IsSfxPlaying(soundClip)) return;
            break;
        case SoundInterruptType::DontInterruptButInterruptOthers:
            // A copy already sounding is left alone, but the listed others are stopped in either
            // case. It returns here because the shared Play below would start the clip a second
            // time.
            if (!IsSfxPlaying(soundClip)) Play(soundClip, volume, isLoop);
            StopPlayingSoundList(alsoInterrupt, soundClip.name);
            return;
    }
    Play(soundClip, volume, isLoop);
}

engine::AudioSource* SoundManagerBase::GetSourceFromPool() {
    for (const auto& source : _audioSourcePool)
        if (source && !source->IsPlaying()) return source.Get();
    // With every source busy the first one is reused, so its effect gives way to the new one. In a
    // pool of three that is source 0, whatever started last.
    return _audioSourcePool.empty() ? nullptr : _audioSourcePool.front().Get();
}

engine::AudioSource* SoundManagerBase::Play(const SoundClip& clip, float volume, bool isLoop) {
    if (clip.empty()) return nullptr;
    auto* source = GetSourceFromPool();
    if (!source) return nullptr;
    // A pool source keeps the settings of its last use, so both are set on every play. Otherwise a
    // single effect could inherit looping from the one before it.
    source->SetVolume(volume);
    source->SetLoop(isLoop);
    source->PlayWhenReady(clip.name);
    return source;
}

void SoundManagerBase::StopPlayingSoundList(const std::vector<std::string>& alsoInterrupt, const std::string& callingSoundName) {
    for (const auto& name : alsoInterrupt) {
        // Spares names contained in the calling sound's name, so a sound does not stop itself. If
        // "door_open" calls with "door" and "bell", "door" is skipped and "bell" is stopped.
        if (callingSoundName.find(name) != std::string::npos) continue;
        StopSfx(name);
    }
}

void SoundManagerBase::StopSfx(const std::string& clipName) {
    // Goes through the whole pool, as the same clip can be sounding on several sources at once.
    for (const auto& source : _audioSourcePool)
        if (source && source->ClipName() == clipName && source->IsPlaying()) source->Stop();
}

bool SoundManagerBase::IsSfxPlaying(const SoundClip& soundClip) const { return IsSfxPlaying(soundClip.name); }

bool SoundManagerBase::IsSfxPlaying(const std::string& clipName) const {
    // An empty name means no clip, so it never counts as playing, whatever the idle sources
    // report.
    if (clipName.empty()) return false;
    return std::any_of(_audioSourcePool.begin(), _audioSourcePool.end(),
                       [&](const auto& source) { return source && source->ClipName() == clipName && source->IsPlaying(); });
}

engine::AudioSource* SoundManagerBase::GetPlayingSfxSource(const SoundClip& soundClip) const { return GetPlayingSfxSource(soundClip.name); }

engine::AudioSource* SoundManagerBase::GetPlayingSfxSource(const std::string& clipName) const {
    if (clipName.empty()) return nullptr;
    for (const auto& source : _audioSourcePool)
        if (source && source->ClipName() == clipName) return source.Get();
    return nullptr;
}
