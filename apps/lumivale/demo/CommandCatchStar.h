#pragma once

#include "engine/novel/CustomCommand.h"

#include <vector>

namespace lumivale {

// A demo script command: a star lands at `at` (design pixels from the top-left corner), and the
// script waits until the reader taps it.
class CommandCatchStar final : public engine::novel::CustomCommand {
public:
    std::vector<int> at{960, 540};
    int size = 140;

    void Parameters(engine::novel::ParameterList& p) override;
    engine::Task Execute(engine::novel::CancellationToken token) override;
};

} // namespace lumivale
