#pragma once

#include "engine/novel/CustomCommand.h"

#include <vector>

class MapManager;

// What the two pinch commands share: two hands pinching around `start` (design pixels), `radious`
// apart beyond the inner 100 and turned by `degree`. They return at once; the script halts on its
// next line until the player pinches.
class CommandPinchWait : public engine::novel::CustomCommand {
public:
    std::vector<int> start;
    int radious = 200;
    int degree = 0;

    void Parameters(engine::novel::ParameterList& p) override;
    engine::Task Execute(engine::novel::CancellationToken token) override;

protected:
    virtual bool IsIn() const = 0;
};
