#pragma once

#include "engine/novel/CustomCommand.h"

#include <vector>

// Shows two hands pinching out around `start` (design pixels), `radious` apart beyond the inner
// 100 and turned by `degree`, and returns at once; the script halts on its next line until the
// player pinches out.
class CommandPinchOutWait final : public engine::novel::CustomCommand {
public:
    std::vector<int> start;
    int radious = 200;
    int degree = 0;

    void Parameters(engine::novel::ParameterList& p) override;
    engine::Task Execute(engine::novel::CancellationToken token) override;
};
