#pragma once

#include <cstdint>
#include <string>

namespace Skydrift {

// A tutorial stage of the built-in stage data; read through the same screen fields as a stage.
struct TutorialStageParams {
    std::int32_t tutStageNo = 1;
    std::int32_t requiredEnergy = 0;
    std::string screenOne = "T0001-1";
    std::string screenTwo = "T0001-1";
    std::string screenThree = "T0001-1";
    std::int32_t minCoinsOnClear = 0;
    std::int32_t minConfidenceOnClear = 0;

    template <typename V>
    void Visit(V& v) {
        v("tutStageNo", tutStageNo);
        v("requiredEnergy", requiredEnergy);
        v("screenOne", screenOne);
        v("screenTwo", screenTwo);
        v("screenThree", screenThree);
        v("minCoinsOnClear", minCoinsOnClear);
        v("minConfidenceOnClear", minConfidenceOnClear);
    }
};

} // namespace Skydrift
