#pragma once

#include "engine/core/Behaviour.h"

// A minigame stand-in for trying CommandRunMinigame: it tells the host it has loaded, and its one
// button ends it and resumes the script.
class TestMiniGameScene final : public engine::Behaviour {
public:
    void Start() override;
    void OnButton();
};
