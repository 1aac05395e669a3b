#pragma once

#include "engine/novel/CustomCommand.h"

// Ends the dialogue: the host stops the script (MapManager::StopScript).
class ExitDialogue final : public engine::novel::CustomCommand {
public:
    engine::Task Execute(engine::novel::CancellationToken token) override;
};
