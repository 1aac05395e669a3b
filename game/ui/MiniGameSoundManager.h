#pragma once

#include "game/ui/SoundManager.h"

#include "engine/audio/AudioSource.h"

// The song minigames' sounds: the song plays once (its end ends the game) and fades out with the game.
template <typename T>
class MiniGameSoundManager : public SoundManager<T> {
public:
    static constexpr float kFadeSeconds = 0.35f;

    void Initilize() override {
        SoundManager<T>::Initilize();
        if (this->musicAudioSource) this->musicAudioSource->SetLoop(false);
    }

    void FadeMusic() { this->FadeMusicOut(kFadeSeconds); }
};
