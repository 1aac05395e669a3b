#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <string>

namespace engine {
class Slider;
}

// A stand-alone start scene that brings the story engine up before the game proper: it finds the
// remote asset base address, downloads the story and the first scenes with a progress bar, starts
// the engine and goes on to the next scene of the build.
class SceneScript_InitializeNovel final : public engine::Behaviour {
public:
    int iOS_AddressableVersion = 0;
    int Android_AddressableVersion = 0;
    engine::Ref<engine::Slider> slider;

    // Attempts at the base address before the downloads are left to the cache.
    int baseUrlAttempts = 3;
    float baseUrlRetrySeconds = 3;

    void Awake() override;
    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Task Act_Initialize();
    engine::Task Act_ReadBaseUrl();
    engine::Task Act_Download();
    engine::Task InitializeNovel();
    void ShowBar(bool shown);
};
