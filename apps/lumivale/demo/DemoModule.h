#pragma once

#include "apps/lumivale/ProgramModule.h"

namespace lumivale {

// The demo and widget gallery scenes' components.
class DemoModule final : public ProgramModule {
public:
    void Install(engine::Engine&, const ProgramOptions&) override;
};

} // namespace lumivale
