/*
 * Plays the story's sound through child audio sources made in Awake, which must run before Apply
 * can be heard. Apply picks the source and the clip and starts fades; a fade changes only a loop's
 * level. LateUpdate then turns level, script volume and the game's switch into the source's real
 * volume. Music has two loops, with m_current naming the one in use, so that one can fade out
 * under the other.
 */
#include "engine/novel/NovelAudio.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace engine::novel {

namespace {
constexpr std::size_t kSoundVoices = 4;
constexpr float kDefaultFade = 1.5f;
} // namespace

// Only the two switches are offered; the loops and voices are runtime state built in Awake.
void NovelAudio::Fields(FieldVisitor& v) {
    v.Field("musicVolume", musicVolume);
    v.Field("effectsVolume", effectsVolume);
}

AudioSource* NovelAudio::MakeSource(const char* name) {
    GameObject* child = GetGameObject()->AdoptChild(GameObject::CreateDetached(name));
    auto* source = child->AddComponent<AudioSource>();
    source->playOnAwake = false;
    return source;
}

void NovelAudio::Awake() {
    m_music[0].source = MakeSource("Music A");
    m_music[1].source = MakeSource("Music B");
    m_ambience.source = MakeSource("Ambience");
    for (std::size_t i = 0; i < kSoundVoices; ++i) m_sounds.push_back(MakeSource("Sound"));
}

void NovelAudio::FadeTo(Loop& loop, float level, float seconds, bool stopAtEnd) {
    AudioSource* source = loop.source.Get();
    if (!source) return;
    // The fade below is tied to the same source, so this ends the previous one. Otherwise two
    // fades would write one level, and an old fade-out could stop a clip that is wanted again.
    Tweens::Kill(source);
    auto done = [source, stopAtEnd] {
        if (stopAtEnd) source->Stop();
    };
    if (seconds <= 0) {
        loop.level = level;
        done();
        return;
    }
    // The fade keeps this pointer, so a Loop must not move while it runs. It starts from the
    // current level: a fade-out turned back at 0.4 rises from 0.4, without a jump.
    Loop* target = &loop;
    Tweens::Value(loop.level, level, seconds, [target](float v) { target->level = v; }, source)
        .SetEase(Ease::Linear)
        .SetUnscaled()
        .OnComplete(done);
}

void NovelAudio::Apply(const AudioCommand& c, bool instant) {
    float seconds = instant ? 0.2f : c.seconds.value_or(kDefaultFade);
    AudioClipLibrary& library = AudioClipLibrary::Content();
    // An unknown name leaves whatever is playing as it is.
    if (!c.clip.empty() && !library.Has(c.clip)) {
        Log::Warn("audio: no clip named '{}'", c.clip);
        return;
    }
    if (c.channel == AudioCommand::Channel::Sound) {
        if (instant || m_sounds.empty()) return;
        // Effects are short: made with the script and kept.
        std::shared_ptr<const AudioClip> clip = c.clip.empty() ? nullptr : library.Get(c.clip);
        if (!c.clip.empty() && !clip) return;  // the library has said why
        // Voices are taken in turn, 0, 1, 2, 3, 0, so a fifth overlapping sound replaces the
        // first.
        AudioSource* source = m_sounds[m_nextSound++ % m_sounds.size()].Get();
        if (!source) return;
        source->SetClip(clip);
        source->SetLoop(false);
        // Set once at the start: LateUpdate does not touch one-shot sounds, so a later change of
        // effectsVolume reaches only later ones.
        source->SetVolume(c.volume * effectsVolume);
        source->Play();
        return;
    }
    // Loops are long: each is made (or read from the disk cache) on a worker and fades in once it is there.
    if (c.channel == AudioCommand::Channel::Ambience) {
        if (c.clip.empty()) {
            FadeTo(m_ambience, 0, seconds, true);
            return;
        }
        AudioSource* source = m_ambience.source.Get();
        if (!source) return;
        // The same clip still playing is not restarted; it gets the new volume and fades back to
        // full, even out of a fade-out.
        if (source->ClipName() != c.clip || !source->IsPlaying()) {
            source->SetLoop(true);
            m_ambience.level = 0;
            source->PlayWhenReady(c.clip);
        }
        m_ambience.volume = c.volume;
        FadeTo(m_ambience, 1, seconds, false);
        return;
    }
    Loop& playing = m_music[m_current];
    if (c.clip.empty()) {
        FadeTo(playing, 0, seconds, true);
        return;
    }
    if (playing.source && playing.source->ClipName() == c.clip && playing.source->IsPlaying()) {
        playing.volume = c.volume;
        FadeTo(playing, 1, seconds, false);
        return;
    }
    FadeTo(playing, 0, seconds, true);
    // Swaps 0 and 1. `playing` was bound before the swap and still means the outgoing loop.
    m_current = 1 - m_current;
    Loop& next = m_music[m_current];
    if (!next.source) return;
    next.source->SetLoop(true);
    // Must come before FadeTo, which starts from the loop's present level.
    next.level = 0;
    next.volume = c.volume;
    next.source->PlayWhenReady(c.clip);
    FadeTo(next, 1, seconds, false);
}

void NovelAudio::Clear() {
    for (Loop* loop : {&m_music[0], &m_music[1], &m_ambience}) {
        if (!loop->source) continue;
        // Ends the fades first, so that none raises a level again after it is set to 0.
        Tweens::Kill(loop->source.Get());
        loop->source->Stop();
        loop->level = 0;
    }
    for (const auto& sound : m_sounds)
        if (sound) sound->Stop();
}

std::string NovelAudio::Music() const {
    // Looks at the current loop only, so during a cross-fade this names the incoming clip.
    const Loop& playing = m_music[m_current];
    return playing.source && playing.source->IsPlaying() ? playing.source->ClipName() : "";
}

void NovelAudio::LateUpdate() {
    // Level 0.5, script volume 0.8 and switch 0.5 give 0.2. Ambience follows the effects switch,
    // not the music one.
    for (Loop* loop : {&m_music[0], &m_music[1]})
        if (loop->source) loop->source->SetVolume(loop->level * loop->volume * musicVolume);
    if (m_ambience.source) m_ambience.source->SetVolume(m_ambience.level * m_ambience.volume * effectsVolume);
}

} // namespace engine::novel
