#pragma once

#include "engine/core/Behaviour.h"

// Controller of the town: marks it as the player's last hub and leads to the episode home.
class SceneScript_Town : public engine::Behaviour {
public:
    void Start() override;
    // The Episode button: to the episode home.
    void OnBtn_Episode();
};
