#pragma once

#include "engine/novel/CustomCommand.h"

#include <vector>

// Shows the hand dragging from `start` to `end` (design pixels) and returns at once; the script halts
// on its next line until the player drags that way.
class CommandDragWait final : public engine::novel::CustomCommand {
public:
    std::vector<int> start;
    std::vector<int> end;

    void Parameters(engine::novel::ParameterList& p) override;
    engine::Task Execute(engine::novel::CancellationToken token) override;
};
