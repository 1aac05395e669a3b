#pragma once

#include "engine/novel/CustomCommand.h"

#include <vector>

// Shows the hand tapping `start` (design pixels from the top-left corner) and returns at once; the
// script halts on its next line until the spot is touched. The target circle is always 100 across
// the radius: `radius` is read but does not change it.
class CommandTouchWait final : public engine::novel::CustomCommand {
public:
    std::vector<int> start;
    int radius = 100;

    void Parameters(engine::novel::ParameterList& p) override;
    engine::Task Execute(engine::novel::CancellationToken token) override;
};
