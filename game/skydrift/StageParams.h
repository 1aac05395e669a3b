/*
 * Describes one stage as plain values with defaults, and lets a visitor go through them by name.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Skydrift {

// A stage of the built-in stage data.
struct StageParams {
    std::int32_t stageNo = 1;
    std::int32_t requiredEnergy = 1;
    std::string screenOne = "0001-1";
    std::string screenTwo = "0001-2";
    std::string screenThree = "0001-3";
    std::int32_t minCoinsOnClear = 0;
    std::int32_t minConfidenceOnClear = 0;

    // V can be anything callable with a name and a field. The fields are passed as non-const, so a
    // visitor may fill them as well as read them; it must accept both integers and strings.
    template <typename V>
    void Visit(V& v) {
        v("stageNo", stageNo);
        v("requiredEnergy", requiredEnergy);
        v("screenOne", screenOne);
        v("screenTwo", screenTwo);
        v("screenThree", screenThree);
        v("minCoinsOnClear", minCoinsOnClear);
        v("minConfidenceOnClear", minConfidenceOnClear);
    }
};

} // namespace Skydrift
