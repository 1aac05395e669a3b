#pragma once

#include <cstdint>

namespace Skydrift {

// A confidence level of the built-in stage data.
struct ConfidenceLevelParams {
    std::int32_t level = 0;
    std::int32_t points = 0;
    std::int32_t maxEnergy = 0;

    template <typename V>
    void Visit(V& v) {
        v("level", level);
        v("points", points);
        v("maxEnergy", maxEnergy);
    }
};

} // namespace Skydrift
