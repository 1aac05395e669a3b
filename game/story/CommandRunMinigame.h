#pragma once

#include "engine/novel/CustomCommand.h"

#include <string>

// Adds the minigame scene `game` over the story and returns at once; the script halts on its next
// line until the minigame ends (MapManager::MinigameEnd).
class CommandRunMinigame final : public engine::novel::CustomCommand {
public:
    std::string game;

    void Parameters(engine::novel::ParameterList& p) override;
    engine::Task Execute(engine::novel::CancellationToken token) override;
};
