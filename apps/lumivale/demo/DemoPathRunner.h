#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

#include <vector>

namespace engine {
class Transform;
}

namespace lumivale {

// Runs back and forth through its sibling waypoints at a constant speed, on a curve or straight.
class DemoPathRunner final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> waypoints;
    float speed = 3;
    bool curve = true;
    engine::Ease ease = engine::Ease::Linear;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};

} // namespace lumivale
