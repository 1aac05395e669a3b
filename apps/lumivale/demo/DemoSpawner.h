#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

#include <cstdint>
#include <random>
#include <vector>

namespace lumivale {

// Every `interval` seconds puts a copy of `orb` somewhere in the area around itself, up to `maxOrbs` at once.
class DemoSpawner final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> orb;
    float interval = 0.5f;
    int maxOrbs = 6;
    engine::Vec2 area{6, 3};
    std::uint32_t seed = 7;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Task SpawnForever();

    std::vector<engine::Ref<engine::GameObject>> m_spawned;
    std::minstd_rand m_random;
};

} // namespace lumivale
