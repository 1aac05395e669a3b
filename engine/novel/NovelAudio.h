#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/novel/Command.h"

#include <vector>

namespace engine {
class AudioSource;
}

namespace engine::novel {

// The novel's sound: looping music that cross-fades from one clip to the next, an ambience loop
// under it, and one-shot sounds. Clips come from content/audio by name.
class NovelAudio : public Behaviour {
public:
    float musicVolume = 1;    // the game's music and effects switches scale these
    float effectsVolume = 1;

    void Apply(const AudioCommand& command, bool instant);
    // Silence at once.
    void Clear();
    // The clip of the music playing (empty when none).
    std::string Music() const;

    void Awake() override;
    void LateUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    struct Loop {
        Ref<AudioSource> source;
        float level = 0;   // of the fade, 0..1
        float volume = 1;  // asked for by the script
    };
    void FadeTo(Loop& loop, float level, float seconds, bool stopAtEnd);
    AudioSource* MakeSource(const char* name);

    Loop m_music[2];
    int m_current = 0;
    Loop m_ambience;
    std::vector<Ref<AudioSource>> m_sounds;
    std::size_t m_nextSound = 0;
};

} // namespace engine::novel
