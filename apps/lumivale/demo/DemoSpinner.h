#pragma once

#include "engine/core/Behaviour.h"

namespace lumivale {

// Turns a full circle every `period` seconds, forever.
class DemoSpinner final : public engine::Behaviour {
public:
    float period = 2;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};

} // namespace lumivale
