#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace lumivale {

// Pops in, glows (tinting its sprite), and after its lifetime fades and shrinks away (a lifetime below 0 keeps it).
class DemoOrb final : public engine::Behaviour {
public:
    float lifetime = 3;
    engine::Color glow = engine::Color::White();

    void Start() override;
    void LateUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Task LiveAndFade();
};

} // namespace lumivale
